// Env: everything Rostermill needs from the operating system, behind one small
// interface. There is one implementation per platform (posix_env, win32_env) and a
// fault-injecting wrapper that tests use. No method throws; failures are results.
#ifndef ROSTERMILL_PLATFORM_ENV_H_
#define ROSTERMILL_PLATFORM_ENV_H_

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/byte_buffer.h"
#include "platform/status.h"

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

// Whether path names its place without the current folder: "/..." on Linux;
// "C:\...", "\\server\..." or "\..." on Windows.
inline bool IsAbsolutePath(const std::string& path) {
#ifdef _WIN32
  if (!path.empty() && (path[0] == '\\' || path[0] == '/')) return true;
  return path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
#else
  return !path.empty() && path[0] == '/';
#endif
}

enum class FileMode {
  kRead,         // existing file, reading only; a missing file fails
  kWrite,        // existing file, writing without truncation
  kCreateWrite,  // create the file or truncate it, then write
};

enum class SeekOrigin { kBegin, kCurrent, kEnd };

// How a file operation treats symbolic links (on Windows: reparse points).
enum class LinkPolicy {
  // Follow them: for the program folder and the paths an administrator gives.
  kFollow,
  // Never follow them: for the account folders, which the game server's own user
  // can write. A link where a file or folder is expected is refused, and a write
  // also refuses a link in place of the folder that holds its target.
  kRefuse,
};

// Which file on which volume: two names of one file have the same identity.
// Zero in both fields means unknown.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  bool Known() const { return volume != 0 || index != 0; }
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The names of the temporary files that replacements write (see FileReplacement)
// start and end with these: ".rostermill-<random>.tmp".
inline constexpr char kTemporaryFilePrefix[] = ".rostermill-";
inline constexpr char kTemporaryFileSuffix[] = ".tmp";

// More than any file the program reads needs; every read has a cap.
inline constexpr uint64_t kDefaultMaxReadBytes = 64ull << 20;

struct ReadFileOptions {
  uint64_t max_bytes = kDefaultMaxReadBytes;
  LinkPolicy links = LinkPolicy::kFollow;
};

struct ReplaceFileOptions {
  LinkPolicy links = LinkPolicy::kFollow;
  // The target must exist already (a deleted save file is never recreated).
  bool must_exist = false;
  // When known, the target must still be this file (the one that was read).
  FileIdentity expected;
};

struct ListFolderOptions {
  // Only the first this many entries, in listing order, are visited.
  uint32_t max_entries = 0xFFFFFFFFu;
  // kRefuse: a folder that is itself a link is not listed.
  LinkPolicy links = LinkPolicy::kFollow;
};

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

// The new content of one file on its way to replacing the file: written through
// the File methods into a temporary file beside the target (created exclusively,
// under an unpredictable name, never through a link), then put in the target's
// place in one step by Commit. Destroyed without a successful Commit, the
// temporary file is removed and the target stays as it was.
class FileReplacement : public File {
 public:
  // The first failure of a write, seek or sync so far (why the new content is
  // not whole); ok when there was none.
  virtual Status Failure() const = 0;
  // Refuses (returning Failure()) when a write, seek or sync failed. Otherwise
  // syncs the new content, gives it the target's owner, group and permission
  // bits (new files: the usual ones for a new file), and renames it over the
  // target. After a failure the target is as it was and no temporary file stays.
  // The file is closed either way.
  virtual Status Commit() = 0;
};

// A lock that one process holds on a file until it is destroyed. The operating
// system releases it when the process ends in any way, so a crash never leaves
// a lock behind.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

// The stop request that a console program received, for its exit status.
enum class StopSignal {
  kNone,
  kInterrupt,  // SIGINT, Ctrl+C
  kTerminate,  // SIGTERM, and the console being closed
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

  // Opens path in the given mode, for the stream framework. Returns null when the
  // file cannot be opened (missing in read or write mode, no access, bad or
  // over-long path, a folder, FIFO or device). Whole files are read with ReadFile
  // and written with StartReplacement instead.
  virtual std::unique_ptr<File> OpenFile(const std::string& path, FileMode mode) = 0;

  // Reads the whole file at path into *bytes with one open: it must be a regular
  // file (never a link with LinkPolicy::kRefuse, never a FIFO or device, which are
  // not even opened for a blocking read) of at most max_bytes bytes. *identity,
  // when given, receives the file's identity. On failure *bytes is empty and the
  // status says why: kNotFound only when nothing exists at path.
  virtual Status ReadFile(const std::string& path, const ReadFileOptions& options, ByteBuffer* bytes,
                          FileIdentity* identity = nullptr) = 0;

  // Starts the atomic replacement of target (see FileReplacement). Refuses (null,
  // with *status saying why) a target that is a link, folder or other non-file, a
  // read-only target, a missing one when must_exist, one that is no longer the
  // expected file, and a folder that cannot take a new file.
  virtual std::unique_ptr<FileReplacement> StartReplacement(const std::string& target,
                                                            const ReplaceFileOptions& options,
                                                            Status* status) = 0;

  // Whether a regular file exists at path (links followed): ok when it does,
  // kNotFound when nothing exists there, kNotRegularFile for a folder or other
  // kind, and another code when the system cannot tell (no access to a folder).
  virtual Status ProbeFile(const std::string& path) = 0;

  // Whether a folder exists at path (links followed): ok when it does, kNotFound
  // when nothing exists there, kNotRegularFile ("is not a folder") for a file,
  // and another code when the system cannot tell.
  virtual Status ProbeFolder(const std::string& path) = 0;

  // Deletes a file (a link itself, never what it points to).
  virtual Status DeleteFile(const std::string& path) = 0;

  // Creates the folder path (its parent must exist). Ok when it was created or a
  // folder (not a link) is there already; fails, with the reason, otherwise.
  // The default: kInvalidPath (an environment without folders of its own).
  virtual Status CreateFolder(const std::string& path) {
    return Status(Status::Code::kInvalidPath, path + ": folders cannot be created here");
  }

  // Removes the empty folder path (never what a link points to).
  virtual Status RemoveFolder(const std::string& path) {
    return Status(Status::Code::kInvalidPath, path + ": folders cannot be removed here");
  }

  // Makes new_path a second name (a hard link) of the regular file existing,
  // never following a link at either path. Fails when new_path exists, when the
  // two lie on different file systems, or when the file system has no hard
  // links: the caller then copies. The default: not possible.
  virtual Status HardLink(const std::string& existing, const std::string& new_path) {
    return Status(Status::Code::kInvalidPath, new_path + ": hard links cannot be made here (from " + existing + ")");
  }

  // The current folder, without a trailing separator (empty for the root on
  // Linux). Fails when it cannot be read or, on Windows, when the system code
  // page cannot hold its name (kInvalidPath); *folder is then empty.
  virtual Status CurrentFolder(std::string* folder) = 0;

  // A text value below the current user's registry root (on Linux, the documents
  // folder for "Personal"). Empty when the key or value is absent or unreadable.
  virtual std::string ReadRegistryString(const std::string& key_path,
                                         const std::string& value_name) = 0;

  // The user's documents folder as the system itself knows it, for when the
  // registry names none. kInvalidPath when the system code page cannot hold its
  // name; the default: kNotFound (on Linux the registry read answers already).
  virtual Status DocumentsFolder(std::string* folder) {
    folder->clear();
    return Status(Status::Code::kNotFound, "no documents folder");
  }

  // Lists the regular files and folders in folder (which ends with a separator)
  // in the system's order; links and other kinds of entries are left out, and so
  // may be "." and "..". On Windows, so are names that the system code page
  // cannot hold: they could be neither opened again nor stored. visit receives each entry's name and the low 32 bits of
  // its size (0 for folders) and returns false to stop. Only the first
  // max_entries entries in that order are visited, and the rest cost nothing
  // beyond their names. Fails (kNotFound, kAccessDenied, ...) when the listing
  // could not be started.
  virtual Status ListFolder(const std::string& folder, const ListFolderOptions& options,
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

  // Whether a console stop request (see CatchStopRequests) arrived, without
  // taking it from the queue: for runs that hand no window messages on but stop
  // between two files. Stays set once set. The default: kNone.
  virtual StopSignal StopSignalReceived() { return StopSignal::kNone; }

  // Takes an exclusive lock on the file at path (created when missing, never
  // through a link). Null when another process holds it (kBusy) or the file
  // cannot be opened; *status says which.
  virtual std::unique_ptr<FileLock> LockFile(const std::string& path, Status* status) = 0;

  // Shows the system file dialog. On the Linux command line it answers as if
  // cancelled.
  virtual FileDialogResult ShowFileDialog(const FileDialogRequest& request) = 0;
};

// The Env of the platform this program was built for (PosixEnv or Win32Env).
std::unique_ptr<Env> CreatePlatformEnv();

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_ENV_H_
