// CFile: the file class that the stream family derives from. It holds one open
// file of the platform (Env) and remembers whether any operation on it failed, so
// that a writer can tell a complete file from a cut one after Close.
#ifndef ROSTERMILL_STREAMS_CFILE_H_
#define ROSTERMILL_STREAMS_CFILE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "platform/env.h"

namespace rm {

class CFile {
 public:
  // Open flags, with the values the stream family passes around. modeReplace,
  // with modeCreate | modeWrite, writes a new file beside path that takes path's
  // place in one step when CommitReplacement is called after Close (see
  // Env::StartReplacement); until then path is untouched.
  enum OpenFlags : uint32_t { modeRead = 0, modeWrite = 1, modeCreate = 0x1000, modeReplace = 0x10000 };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  explicit CFile(Env& env) : env_(env) {}
  virtual ~CFile() { CFile::Close(); }
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // Opens path with modeRead, modeWrite (existing file, no truncation),
  // modeCreate | modeWrite (create or truncate) or modeCreate | modeWrite |
  // modeReplace. Returns false for any other mode, a path of kMaxPathLength
  // characters or more, or a file the platform refuses (LastStatus says why).
  virtual bool Open(const std::string& path, uint32_t mode);
  // Reads up to count bytes; returns the number read. A failed read returns 0 and
  // marks the file failed.
  virtual uint32_t Read(void* buffer, uint32_t count);
  // Writes count bytes unbuffered; a failure marks the file failed.
  virtual void Write(const void* data, uint32_t count);
  // Returns the new position, or 0 (and marks the file failed) on failure.
  virtual uint64_t Seek(int64_t offset, SeekPosition from);
  virtual uint64_t GetLength();
  // Closes the file; a file opened for writing is synced to disk first. A failed
  // sync or close marks the file failed. Does nothing when no file is open. A
  // replacement stays pending until CommitReplacement.
  virtual void Close();

  // How a replacement treats links, a missing target and the target's identity;
  // set before Open with modeReplace.
  void SetReplaceOptions(const ReplaceFileOptions& options) { replace_options_ = options; }
  // After Close of a file opened with modeReplace: puts the new content in the
  // target's place, unless anything failed. After a failure the target is as it
  // was and no temporary file stays.
  Status CommitReplacement();
  // Why the last Open or CommitReplacement failed.
  const Status& LastStatus() const { return status_; }

  bool IsOpen() const { return file_ != nullptr && !replacement_closed_; }
  // True when any read, write, seek, sync or close since construction failed.
  bool Failed() const { return failed_; }
  Env& env() const { return env_; }

 protected:
  void MarkFailed() { failed_ = true; }

 private:
  Env& env_;
  std::unique_ptr<File> file_;
  // Set when file_ is a replacement (a FileReplacement).
  FileReplacement* replacement_ = nullptr;
  bool replacement_closed_ = false;
  ReplaceFileOptions replace_options_;
  std::string path_;
  Status status_;
  bool writing_ = false;
  bool failed_ = false;
};

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_CFILE_H_
