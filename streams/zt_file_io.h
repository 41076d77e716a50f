// ZTFileIO: the one file helper of the program. It reads whole files (plain or
// compressed) as text, walks a text field by field or line by line, collects an
// output line list and writes it out. It also owns the working tables of the
// character-file and logging operations: the load buffer, the parse table, the
// folder entry table and the log line list.
//
// Every save replaces its target atomically: the content goes to a new temporary
// file in the same folder, which is synced, given the target's owner and
// permissions, and then renamed over the target (Env::StartReplacement), so a
// failed or interrupted save leaves the old file whole. Every read takes the
// whole file with one open and has a size cap.
#ifndef ROSTERMILL_STREAMS_ZT_FILE_IO_H_
#define ROSTERMILL_STREAMS_ZT_FILE_IO_H_

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/env.h"
#include "streams/compressed_file.h"
#include "streams/line_table.h"

namespace rm {

inline constexpr uint32_t kMaxOutputLines = 400000;
inline constexpr uint32_t kMaxFolderEntries = 15000;
// The largest character file the program reads, on disk or decoded: far above
// any real save, low enough that no crafted file can exhaust memory.
inline constexpr uint64_t kDefaultMaxSaveFileBytes = 16ull << 20;
// The text that the line tables of all players may hold together. Real servers
// stay far below it; it bounds what crafted files (many names of one large file,
// small compressed files that decode large) could make the program take.
inline constexpr uint64_t kDefaultMaxRosterLineBytes = 256ull << 20;

struct FolderEntry {
  std::string path;  // the listed folder followed by the entry's name
  uint32_t size;     // low 32 bits of the size; 0 for folders
};

class ZTFileIO {
 public:
  explicit ZTFileIO(Env& env) : env_(env) {}
  ZTFileIO(const ZTFileIO&) = delete;
  ZTFileIO& operator=(const ZTFileIO&) = delete;

  Env& env() const { return env_; }

  // True when a file exists at path. A file whose existence cannot be told (a
  // folder on the way may not be searched) counts as existing: nothing is ever
  // removed or overwritten on the strength of a file that only seems absent.
  bool FileExists(const std::string& path);

  // The whole content of a plain or compressed file, up to its first zero byte.
  // Empty (and FileOk() false) when it cannot be read or is empty; LastStatus()
  // then says why. Memory follows the bytes actually read, never the length a
  // container header claims.
  std::string ReadTextFile(const std::string& path);

  // --- parse text -----------------------------------------------------------
  void SetParseText(std::string text);
  bool ParseTextLeft() const { return cursor_ < parse_text_.size(); }
  // How many fields and lines were asked for since SetParseText after the text
  // had ended (each read as empty): a file that ends before the fields it
  // promises shows here.
  uint32_t ReadsPastEnd() const { return reads_past_end_; }
  // Next field: ends at a comma or line feed (consumed); carriage returns dropped.
  std::string ReadToken();
  // When the text at the cursor is an empty line (nothing but carriage returns
  // before a line feed), consumes it and returns true; otherwise false.
  bool SkipEmptyLine();
  // Rest of the line: ends at a line feed (consumed); carriage returns dropped;
  // ";" and the rest of the line dropped; commas kept.
  std::string ReadLine();
  float ReadFloat();
  uint32_t ReadUInt();
  std::string ReadString() { return ReadToken(); }

  // --- output line list -----------------------------------------------------
  void ClearOutputLines() { output_count_ = 0; }
  // Appends line unless it is empty or the list holds kMaxOutputLines lines.
  void AddOutputLine(std::string_view line);
  // The lines of the list, in order.
  std::span<const std::string> OutputLines() const { return {output_lines_.data(), output_count_}; }

  // Writes the output line list to path, each line followed by "\n", with any
  // zero character left out. Nothing happens when the list or path is empty. A
  // plain file that holds these very bytes already is left as it is. Returns true
  // when the file holds the text (FileOk() tells the same; otherwise LastStatus()
  // says why).
  bool SaveTextFile(const std::string& path, int32_t kind);
  // The same with "\r\n" after each line.
  bool SaveLineFile(const std::string& path, int32_t kind);

  // Writes a whole file atomically through a writing stream of the given kind:
  // write receives the open stream. When no stream can be made, shows "Couldn't
  // create save file.". Returns ok (and sets FileOk and Length) when the target
  // now holds exactly what was written; otherwise the target is as it was and the
  // status says why.
  Status WriteWholeFile(const std::string& path, int32_t kind, const std::function<void(CCompressedFile& stream)>& write,
                        const ReplaceFileOptions& options = ReplaceFileOptions());

  // Why the last read or save failed (ok after a success).
  const Status& LastStatus() const { return last_status_; }
  void SetLastStatus(Status status) { last_status_ = std::move(status); }

  // The size cap of character files (see kDefaultMaxSaveFileBytes) and of all
  // line tables together (see kDefaultMaxRosterLineBytes).
  uint64_t MaxSaveFileBytes() const { return max_save_file_bytes_; }
  void SetMaxSaveFileBytes(uint64_t bytes) { max_save_file_bytes_ = bytes; }
  uint64_t MaxRosterLineBytes() const { return max_roster_line_bytes_; }
  void SetMaxRosterLineBytes(uint64_t bytes) { max_roster_line_bytes_ = bytes; }

  // --- load buffer and results of the last read or save ----------------------
  bool FileOk() const { return file_ok_; }
  uint32_t Length() const { return length_; }
  void SetFileResult(bool ok, uint32_t length) {
    file_ok_ = ok;
    length_ = length;
  }
  // Bytes of the last file loaded by the character-file loader.
  std::string& LoadData() { return load_data_; }

  // --- working tables of the character-file and logging operations ----------
  LineTable& ParseTable() { return parse_table_; }
  std::vector<FolderEntry>& FolderEntries() { return folder_entries_; }
  std::vector<std::string>& LogLines() { return log_lines_; }

 private:
  // Whether the file at path holds exactly bytes.
  bool FileHolds(const std::string& path, std::string_view bytes);

  Env& env_;
  bool file_ok_ = false;
  uint32_t length_ = 0;
  Status last_status_;
  uint64_t max_save_file_bytes_ = kDefaultMaxSaveFileBytes;
  uint64_t max_roster_line_bytes_ = kDefaultMaxRosterLineBytes;
  std::string load_data_;
  std::string parse_text_;
  std::size_t cursor_ = 0;
  uint32_t reads_past_end_ = 0;
  // The list is the first output_count_ strings; the strings beyond it keep
  // their memory for the next lines, so that building a file's lines again and
  // again (the update run builds a thousand files) allocates nothing.
  std::vector<std::string> output_lines_;
  std::size_t output_count_ = 0;
  LineTable parse_table_;
  std::vector<FolderEntry> folder_entries_;
  std::vector<std::string> log_lines_;
};

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_ZT_FILE_IO_H_
