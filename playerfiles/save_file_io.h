// Character save files on disk: loading a file into the load buffer, the position
// mask of scrambled files, reading a file's text line by line, and writing a line
// list back as a scrambled file.
//
// A scrambled file is "FLS1" followed by the text, each byte XORed with
// ((Key[i % 4] + i) mod 256) | 0x80 for text position i, with the key "Tarn".
#ifndef ROSTERMILL_PLAYERFILES_SAVE_FILE_IO_H_
#define ROSTERMILL_PLAYERFILES_SAVE_FILE_IO_H_

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "core/roster_store.h"
#include "streams/zt_file_io.h"

namespace rm {

inline constexpr uint32_t kMinCharacterFileSize = 2048;

// Receives one line of a character file, without its terminator.
using CharacterLineSink = std::function<void(std::string_view line)>;

// Reads the character file at path with one open, never through a link, and only
// when it is a regular file no larger than io.MaxSaveFileBytes() on disk and
// decoded: *content receives its content (decoded, should it carry a container
// signature) and *file its length, fingerprint (HashFileBytes of the content),
// identity and container kind. A missing, unreadable, refused or empty file
// leaves *content empty; the status says why (kNotFound only for a file that
// does not exist).
Status ReadSaveFile(ZTFileIO& io, const std::string& path, ByteBuffer* content, ParsedFileInfo* file);

// Fills io's load buffer with the content of path as ReadSaveFile reads it and
// sets io's file-ok flag and length; the status says why it failed.
Status LoadFile(ZTFileIO& io, const std::string& path);

// Where the text of a character file's content starts: after the "FLS1" header
// of a scrambled file (whose text is then unscrambled in place), at the first
// byte of a plain one.
std::size_t UnscrambleInPlace(ByteBuffer& content);

uint8_t UnscrambleByte(uint8_t byte, uint32_t position, bool scrambled);
uint8_t ScrambleByte(uint8_t byte, uint32_t position);

// The text of a character file's bytes: for a file that starts with "FLS1" the
// bytes after the header, unscrambled into scratch; for any other file the bytes
// themselves. The caller checks the 2048-byte minimum first.
std::string_view CharacterText(std::string_view bytes, std::string& scratch);

// Hands every line of text to on_line (a callable taking std::string_view), in
// order: LF and NUL end a line; characters after the last terminator form one
// more line. Inline so that the per-line call costs nothing on the scan's path.
template <typename LineSink>
void SplitCharacterLines(std::string_view text, LineSink&& on_line) {
  const char* cursor = text.data();
  const char* const end = cursor + text.size();
  // Zero bytes are rare: find the next one once, not for every line.
  auto next_zero = [end](const char* from) {
    const void* found = std::memchr(from, '\0', static_cast<std::size_t>(end - from));
    return found != nullptr ? static_cast<const char*>(found) : end;
  };
  const char* zero = next_zero(cursor);
  while (cursor < end) {
    const char* line_end = static_cast<const char*>(std::memchr(cursor, '\n', static_cast<std::size_t>(zero - cursor)));
    if (line_end == nullptr) line_end = zero;
    if (line_end == end) {
      on_line(std::string_view(cursor, static_cast<std::size_t>(end - cursor)));
      return;
    }
    on_line(std::string_view(cursor, static_cast<std::size_t>(line_end - cursor)));
    cursor = line_end + 1;
    if (line_end == zero) zero = next_zero(cursor);
  }
}

// Splits the bytes of a whole character file into lines and hands them to on_line
// in file order. A file that starts with "FLS1" is unscrambled from the byte after
// the header; any other file is plain text from its first byte. LF and NUL end a
// line; characters after the last terminator form one more line. Returns false,
// handing nothing, when bytes holds fewer than 2048 bytes.
bool ForEachCharacterLine(std::string_view bytes, const CharacterLineSink& on_line);

// Loads the character file at path and hands its lines to on_line (see
// ForEachCharacterLine). Returns false, handing nothing, when the file is missing,
// unreadable or shorter than 2048 bytes. On success *length and *hash (when not
// null) receive the file's length and HashFileBytes of its bytes.
bool ReadCharacterText(ZTFileIO& io, const std::string& path, const CharacterLineSink& on_line,
                       uint32_t* length = nullptr, uint64_t* hash = nullptr);

// A 64-bit hash of a file's bytes, used to tell whether a file changed on disk.
// Not cryptographic.
uint64_t HashFileBytes(std::string_view bytes);

// The bytes of a scrambled character file holding io's output line list: "FLS1",
// then each line followed by "\n", scrambled.
std::string ScrambledFileBytes(const ZTFileIO& io);

// Writes io's output line list to path as a scrambled character file, replacing
// the file atomically: on any failure the old file stays whole. A save file lies
// in a folder that the game server's user can write, so the replacement never
// follows a link and, when expected is known, replaces only that very file
// (never recreating it when it is gone). Nothing happens for an empty list or path
// (kInvalidPath, "nothing to write"). When no writing stream can be made,
// shows "Couldn't create save file.". Sets io's file-ok flag and, on success, its
// length (bytes written, header included) and *written_hash (when not null) to
// HashFileBytes of the bytes written.
Status SaveScrambledFile(ZTFileIO& io, const std::string& path, const FileIdentity& expected = FileIdentity(),
                         uint64_t* written_hash = nullptr);
// The same with the file's bytes made already (ScrambledFileBytes).
Status SaveScrambledBytes(ZTFileIO& io, const std::string& path, const std::string& bytes,
                          const FileIdentity& expected);

}  // namespace rm

#endif  // ROSTERMILL_PLAYERFILES_SAVE_FILE_IO_H_
