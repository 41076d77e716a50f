// Env: everything Rostermill needs from the operating system, behind one small
// interface. There is one implementation per platform (posix_env, win32_env) and a
// fault-injecting wrapper that tests use. No method throws; failures are results.
#ifndef ROSTERMILL_PLATFORM_ENV_H_
#define ROSTERMILL_PLATFORM_ENV_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace rm {

// The separator of the platform's paths; folders built by the program end in it.
#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

// Paths of this many characters or more are refused by every file operation: they
// fail like a missing file and are never truncated.
inline constexpr std::size_t kMaxPathLength = 1000;

enum class FileMode {
  kRead,         // existing file, reading only; a missing file fails
  kWrite,        // existing file, writing without truncation
  kCreateWrite,  // create the file or truncate it, then write
};

enum class SeekOrigin { kBegin, kCurrent, kEnd };

// An open file. Single-threaded; closed by Close() or by destruction.
class File {
 public:
  virtual ~File() = default;
  // Reads up to count bytes. Returns the number read (fewer only at the end of the
  // file) or -1 when the read failed.
  virtual int64_t Read(void* buffer, uint32_t count) = 0;
  // Writes all count bytes. Returns false when any of them could not be written
  // (disk full, I/O error); what was written before the failure may stay.
  virtual bool Write(const void* data, uint32_t count) = 0;
  // Moves the position. Returns the new position from the beginning, or -1.
  virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
  // The file's length in bytes, or -1 when it cannot be known.
  virtual int64_t Length() = 0;
  // Forces written data to the storage device. Returns false when that failed.
  virtual bool Sync() = 0;
  // Closes the handle. Returns false when the last writes could not be completed.
  virtual bool Close() = 0;
};

enum class ProcessPriority { kIdle, kNormal };

// What one step of the message queue found.
enum class QueueMessage {
  kNone,        // the queue was empty
  kDispatched,  // one message was taken and handed to its window
  kQuit,        // a quit request was taken
  kClose,       // a close request was taken (on Linux: SIGINT or SIGTERM arrived)
};

struct FileDialogRequest {
  bool open = true;            // file-open dialog; false: file-save dialog
  uint32_t flags = 0;          // OFN_* option flags
  std::string filter;          // bar-separated filter pairs
  std::string title;           // empty: the platform's default title
  std::string default_file;    // empty: none proposed
  std::string initial_folder;  // empty: the platform's choice
};

struct FileDialogResult {
  bool confirmed = false;
  std::string path;  // full path of the chosen file when confirmed
};

class Env {
 public:
  virtual ~Env() = default;

  // Opens path in the given mode. Returns null when the file cannot be opened
  // (missing in read or write mode, no access, bad or over-long path).
  virtual std::unique_ptr<File> OpenFile(const std::string& path, FileMode mode) = 0;

  // Replaces target by from in one step: after a successful call target holds
  // from's bytes and from is gone; after a failure target is as it was. from must
  // have been synced and closed.
  virtual bool ReplaceFile(const std::string& from, const std::string& target) = 0;

  // Deletes a file. Returns false when it could not be deleted.
  virtual bool DeleteFile(const std::string& path) = 0;

  // The current folder, without a trailing separator; empty when it cannot be read.
  virtual std::string CurrentFolder() = 0;

  // A text value below the current user's registry root (on Linux, the documents
  // folder for "Personal"). Empty when the key or value is absent or unreadable.
  virtual std::string ReadRegistryString(const std::string& key_path,
                                         const std::string& value_name) = 0;

  // Lists the entries of folder (which ends with a separator) in the system's
  // order, "." and ".." included where the system reports them. visit receives
  // each entry's name and the low 32 bits of its size (0 for folders) and returns
  // false to stop. Returns false when the listing could not be started.
  virtual bool ListFolder(const std::string& folder,
                          const std::function<bool(const std::string& name, uint32_t size)>& visit) = 0;

  // Pauses the calling thread.
  virtual void SleepMs(uint32_t ms) = 0;

  // Sets the priority of the whole process. Failures are ignored.
  virtual void SetProcessPriority(ProcessPriority priority) = 0;

  // Takes at most one pending message from this thread's queue and hands it on.
  virtual QueueMessage PumpOneMessage() = 0;

  // Shows text in a message box with one OK button and returns when it is
  // confirmed (on the Linux command line: prints it on standard error).
  virtual void ShowMessage(const std::string& text) = 0;

  // For a console program: makes the console's stop requests (SIGINT and SIGTERM
  // on Linux) arrive as close requests through PumpOneMessage instead of ending
  // the process. The default does nothing.
  virtual void CatchStopRequests() {}

  // Shows the system file dialog. On the Linux command line it answers as if
  // cancelled.
  virtual FileDialogResult ShowFileDialog(const FileDialogRequest& request) = 0;
};

// The Env of the platform this program was built for (PosixEnv or Win32Env).
std::unique_ptr<Env> CreatePlatformEnv();

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_ENV_H_
