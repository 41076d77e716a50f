#include "platform/posix_env.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/console_env.h"
#include "platform/temporary_name.h"
#include "platform/usable_path.h"
#include "platform/console_text.h"

namespace rm {
namespace {

// Set by the signal handler: g_stop_signal is taken by PumpOneMessage, the
// signal's number stays for StopSignalReceived.
volatile std::sig_atomic_t g_stop_signal = 0;
volatile std::sig_atomic_t g_received_signal = 0;

extern "C" void OnStopSignal(int signal) {
  g_stop_signal = 1;
  g_received_signal = signal;
}

// Closes a descriptor at the end of a scope unless released.
class FdCloser {
 public:
  explicit FdCloser(int fd) : fd_(fd) {}
  ~FdCloser() {
    if (fd_ >= 0) ::close(fd_);
  }
  FdCloser(const FdCloser&) = delete;
  FdCloser& operator=(const FdCloser&) = delete;
  int Release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// A status for errno err of an operation on what.
Status ErrnoStatus(int err, const std::string& what) {
  Status::Code code = Status::Code::kIOError;
  switch (err) {
    case ENOENT: case ENOTDIR: code = Status::Code::kNotFound; break;
    case EACCES: case EPERM: code = Status::Code::kAccessDenied; break;
    case EROFS: code = Status::Code::kReadOnly; break;
    case ENAMETOOLONG: code = Status::Code::kInvalidPath; break;
    case EFBIG: code = Status::Code::kTooLarge; break;
    default: break;
  }
  return Status(code, what + ": " + std::strerror(err));
}

// What st is, in words, for a file that is not a regular one.
const char* KindOf(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "is a folder";
  if (S_ISLNK(st.st_mode)) return "is a symbolic link";
  if (S_ISFIFO(st.st_mode)) return "is a FIFO";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "is a device";
  if (S_ISSOCK(st.st_mode)) return "is a socket";
  return "is not a regular file";
}

Status NotRegular(const std::string& path, const char* kind) {
  return Status(Status::Code::kNotRegularFile, path + ": " + kind);
}

// The status of a failed open with O_NOFOLLOW: ELOOP there means the last part
// of the path is a link.
Status OpenStatus(int err, const std::string& path, bool refuse_links) {
  if (refuse_links && err == ELOOP) return NotRegular(path, "is a symbolic link");
  return ErrnoStatus(err, path);
}

// The status of a failed open of a folder: a link refused by O_NOFOLLOW shows as
// ELOOP or ENOTDIR, as does a file where the folder should be.
Status FolderOpenStatus(int err, const std::string& path) {
  struct stat st;
  if ((err == ELOOP || err == ENOTDIR) && ::lstat(path.c_str(), &st) == 0) {
    if (S_ISLNK(st.st_mode)) return NotRegular(path, "is a symbolic link");
    if (!S_ISDIR(st.st_mode)) return NotRegular(path, "is not a folder");
  }
  return ErrnoStatus(err, path);
}

FileIdentity IdentityOf(const struct stat& st) {
  return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// Takes O_NONBLOCK off a descriptor opened with the given status flags (and
// O_NONBLOCK), once it is known to be a regular file.
bool ClearNonBlocking(int fd, int open_flags) {
  return ::fcntl(fd, F_SETFL, open_flags & ~(O_NONBLOCK | O_ACCMODE | O_CREAT | O_TRUNC | O_EXCL | O_NOCTTY |
                                             O_NOFOLLOW | O_CLOEXEC)) == 0;
}

// Reads or writes all count bytes, going on after interruptions.
int64_t ReadAll(int fd, char* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<int64_t>(done);
}

// Reads from a regular file: a read that returns fewer bytes than asked for has
// met the end of the file, so no further read is needed to find it.
int64_t ReadRegularFile(int fd, char* out, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(fd, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    const std::size_t asked = count - done;
    done += static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(n) < asked) break;
  }
  return static_cast<int64_t>(done);
}

bool WriteAll(int fd, const char* in, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { Close(); }

  int64_t Read(void* buffer, uint32_t count) override { return ReadAll(fd_, static_cast<char*>(buffer), count); }
  bool Write(const void* data, uint32_t count) override {
    return WriteAll(fd_, static_cast<const char*>(data), count);
  }

  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    int whence = origin == SeekOrigin::kBegin ? SEEK_SET : origin == SeekOrigin::kCurrent ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
    return pos < 0 ? -1 : static_cast<int64_t>(pos);
  }

  int64_t Length() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return -1;
    return static_cast<int64_t>(st.st_size);
  }

  bool Sync() override { return fd_ >= 0 && ::fsync(fd_) == 0; }

  bool Close() override {
    if (fd_ < 0) return true;
    int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0;
  }

 private:
  int fd_;
};

// The folder part and the name part of a file's path: "a/b/c.fl" gives "a/b" and
// "c.fl", "c.fl" gives "." and "c.fl", "/c.fl" gives "/" and "c.fl".
void SplitFolderAndName(const std::string& path, std::string* folder, std::string* name) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) {
    *folder = ".";
    *name = path;
    return;
  }
  *folder = slash == 0 ? "/" : path.substr(0, slash);
  *name = path.substr(slash + 1);
}

// The permission bits that a new file gets: 0666 less the process's umask.
mode_t NewFileMode() {
  static const mode_t mask = [] {
    mode_t old = ::umask(022);
    ::umask(old);
    return old;
  }();
  return 0666 & ~mask;
}

class PosixReplacement : public FileReplacement {
 public:
  PosixReplacement(int folder_fd, std::string target_path, std::string target_name, std::string temp_name, int fd,
                   bool existed, const struct stat& target_stat)
      : folder_fd_(folder_fd),
        fd_(fd),
        target_path_(std::move(target_path)),
        target_name_(std::move(target_name)),
        temp_name_(std::move(temp_name)),
        existed_(existed),
        target_stat_(target_stat) {}

  ~PosixReplacement() override {
    if (fd_ >= 0) ::close(fd_);
    if (!committed_) ::unlinkat(folder_fd_, temp_name_.c_str(), 0);
    ::close(folder_fd_);
  }

  int64_t Read(void*, uint32_t) override { return -1; }
  bool Write(const void* data, uint32_t count) override {
    if (fd_ < 0) return false;
    synced_ = false;
    return WriteAll(fd_, static_cast<const char*>(data), count) || Remember(errno);
  }
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    if (fd_ < 0) return -1;
    int whence = origin == SeekOrigin::kBegin ? SEEK_SET : origin == SeekOrigin::kCurrent ? SEEK_CUR : SEEK_END;
    off_t pos = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (pos < 0) Remember(errno);
    return pos < 0 ? -1 : static_cast<int64_t>(pos);
  }
  int64_t Length() override {
    struct stat st;
    return fd_ >= 0 && ::fstat(fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : -1;
  }
  bool Sync() override {
    if (fd_ < 0) return false;
    if (::fsync(fd_) != 0) return Remember(errno);
    synced_ = true;
    return true;
  }
  // The descriptor stays open until Commit, which needs it.
  bool Close() override { return fd_ >= 0; }

  Status Failure() const override {
    return first_error_ == 0 ? Status::Ok() : ErrnoStatus(first_error_, target_path_);
  }

  Status Commit() override {
    if (fd_ < 0) return Status(Status::Code::kIOError, target_path_ + ": already committed");
    if (first_error_ != 0) return Failure();
    if (!synced_ && ::fsync(fd_) != 0) return ErrnoStatus(errno, target_path_);
    if (existed_) {
      // The game server may run as another user: the file keeps its owner,
      // group and permissions. fchown comes first, since it may clear mode bits.
      static const uid_t kUser = ::geteuid();
      static const gid_t kGroup = ::getegid();
      if ((target_stat_.st_uid != kUser || target_stat_.st_gid != kGroup) &&
          ::fchown(fd_, target_stat_.st_uid, target_stat_.st_gid) != 0) {
        return ErrnoStatus(errno, target_path_ + ": cannot keep the file's owner and group");
      }
      if (::fchmod(fd_, target_stat_.st_mode & 07777) != 0) return ErrnoStatus(errno, target_path_);
    } else if (::fchmod(fd_, NewFileMode()) != 0) {
      return ErrnoStatus(errno, target_path_);
    }
    // The target must still be the file that this replacement was started for.
    struct stat now;
    const bool exists_now = ::fstatat(folder_fd_, target_name_.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (exists_now != existed_ ||
        (existed_ && (now.st_dev != target_stat_.st_dev || now.st_ino != target_stat_.st_ino))) {
      return Status(Status::Code::kChanged, target_path_ + ": changed on disk while it was being written");
    }
    if (::renameat(folder_fd_, temp_name_.c_str(), folder_fd_, target_name_.c_str()) != 0) {
      return ErrnoStatus(errno, target_path_);
    }
    committed_ = true;
    // Make the rename itself durable.
    ::fsync(folder_fd_);
    const int rc = ::close(fd_);
    fd_ = -1;
    if (rc != 0) return ErrnoStatus(errno, target_path_);
    return Status::Ok();
  }

 private:
  int folder_fd_;
  int fd_;
  std::string target_path_;
  std::string target_name_;
  std::string temp_name_;
  bool existed_;
  struct stat target_stat_;
  bool committed_ = false;
  bool synced_ = false;
  int first_error_ = 0;

  // Keeps the first failure; returns false for the caller to pass on.
  bool Remember(int err) {
    if (first_error_ == 0) first_error_ = err != 0 ? err : EIO;
    return false;
  }
};

// Whether a is listed before b. Windows' file system (NTFS) lists a folder by its
// names' upper-case forms; Linux lists in the order the names were stored. So
// that one server gives the same listing, and so the same duplicate-name
// suffixes, on both systems, names are sorted here by their upper-case forms
// (ASCII letters; other bytes as they are), and names whose forms are equal,
// which NTFS cannot hold side by side, by their bytes.
char UpperForm(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
bool ListedBefore(const std::string& a, const std::string& b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const unsigned char x = static_cast<unsigned char>(UpperForm(a[i]));
    const unsigned char y = static_cast<unsigned char>(UpperForm(b[i]));
    if (x != y) return x < y;
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// Entry types that are never listed: links and everything that is neither a
// regular file nor a folder. DT_UNKNOWN is decided by fstatat later.
bool SkippedByType(unsigned char type) {
  return type == DT_LNK || type == DT_FIFO || type == DT_CHR || type == DT_BLK || type == DT_SOCK;
}

std::string ReadSmallFile(const std::string& path) {
  std::string text;
  const int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return text;
  FdCloser closer(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > (1 << 20) || !ClearNonBlocking(fd, flags)) {
    return text;
  }
  text.resize(static_cast<std::size_t>(st.st_size));
  int64_t got = ReadAll(fd, text.data(), text.size());
  text.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
  return text;
}

}  // namespace

std::unique_ptr<File> PosixEnv::OpenFile(const std::string& path, FileMode mode) {
  if (!UsablePath(path)) return nullptr;
  int flags = O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  switch (mode) {
    case FileMode::kRead: flags |= O_RDONLY; break;
    case FileMode::kWrite: flags |= O_WRONLY; break;
    case FileMode::kCreateWrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
  }
  int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  FdCloser closer(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ClearNonBlocking(fd, flags)) return nullptr;
  return std::make_unique<PosixFile>(closer.Release());
}

Status PosixEnv::ReadFile(const std::string& path, const ReadFileOptions& options, ByteBuffer* bytes,
                          FileIdentity* identity) {
  bytes->clear();
  if (!UsablePath(path)) return InvalidPath(path);
  const bool refuse_links = options.links == LinkPolicy::kRefuse;
  // Non-blocking, so that a FIFO or device named like a file cannot hold the
  // program at its open; such a file is refused right after.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (refuse_links ? O_NOFOLLOW : 0);
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) return OpenStatus(errno, path, refuse_links);
  FdCloser closer(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0) return ErrnoStatus(errno, path);
  if (!S_ISREG(st.st_mode)) return NotRegular(path, KindOf(st));
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > options.max_bytes) {
    return Status(Status::Code::kTooLarge, path + ": " + std::to_string(size) + " bytes, more than the " +
                                               std::to_string(options.max_bytes) + " accepted");
  }
  if (!ClearNonBlocking(fd, flags)) return ErrnoStatus(errno, path);
  // The file may grow while it is read: read one byte more than allowed to see it.
  bytes->resize(static_cast<std::size_t>(size) + 1);
  int64_t got = ReadRegularFile(fd, bytes->data(), bytes->size());
  if (got < 0) {
    const int err = errno;
    bytes->clear();
    return ErrnoStatus(err, path);
  }
  while (static_cast<uint64_t>(got) == bytes->size() && bytes->size() <= options.max_bytes) {
    const std::size_t old_size = bytes->size();
    bytes->resize(std::min<uint64_t>(old_size * 2, options.max_bytes + 1));
    int64_t more = ReadRegularFile(fd, bytes->data() + old_size, bytes->size() - old_size);
    if (more < 0) {
      const int err = errno;
      bytes->clear();
      return ErrnoStatus(err, path);
    }
    got += more;
  }
  if (static_cast<uint64_t>(got) > options.max_bytes) {
    bytes->clear();
    return Status(Status::Code::kTooLarge, path + ": grew beyond the " + std::to_string(options.max_bytes) +
                                               " bytes accepted while it was read");
  }
  bytes->resize(static_cast<std::size_t>(got));
  if (identity != nullptr) *identity = IdentityOf(st);
  return Status::Ok();
}

std::unique_ptr<FileReplacement> PosixEnv::StartReplacement(const std::string& target,
                                                            const ReplaceFileOptions& options, Status* status) {
  if (!UsablePath(target)) {
    *status = InvalidPath(target);
    return nullptr;
  }
  std::string folder;
  std::string name;
  SplitFolderAndName(target, &folder, &name);
  if (name.empty() || name == "." || name == "..") {
    *status = Status(Status::Code::kInvalidPath, target + ": not a file name");
    return nullptr;
  }
  // Everything happens inside this handle of the folder: the temporary file, the
  // checks of the target and the rename. A folder swapped for a link after this
  // point cannot redirect any of them.
  const bool refuse_links = options.links == LinkPolicy::kRefuse;
  int folder_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (refuse_links ? O_NOFOLLOW : 0));
  if (folder_fd < 0) {
    *status = FolderOpenStatus(errno, folder);
    return nullptr;
  }
  FdCloser folder_closer(folder_fd);
  struct stat st = {};
  bool existed = true;
  if (::fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) {
      *status = ErrnoStatus(errno, target);
      return nullptr;
    }
    existed = false;
  }
  if (!existed && (options.must_exist || options.expected.Known())) {
    *status = Status(Status::Code::kNotFound, target + ": no longer exists");
    return nullptr;
  }
  if (existed) {
    if (!S_ISREG(st.st_mode)) {
      *status = NotRegular(target, KindOf(st));
      return nullptr;
    }
    if (options.expected.Known() && !(IdentityOf(st) == options.expected)) {
      *status = Status(Status::Code::kChanged, target + ": is no longer the file that was read");
      return nullptr;
    }
    // A file that could not have been opened for writing in place is not
    // replaced either: no write bit at all (which root would ignore), or no write
    // permission for this user.
    if ((st.st_mode & 0222) == 0 || ::faccessat(folder_fd, name.c_str(), W_OK, AT_EACCESS) != 0) {
      *status = Status(Status::Code::kReadOnly, target + ": is read-only");
      return nullptr;
    }
  }
  for (int attempt = 0; attempt < 16; ++attempt) {
    std::string temp = NewTemporaryFileName();
    int fd = ::openat(folder_fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      *status = Status::Ok();
      return std::make_unique<PosixReplacement>(folder_closer.Release(), target, name, std::move(temp), fd, existed,
                                                st);
    }
    if (errno != EEXIST) break;
  }
  *status = ErrnoStatus(errno, folder + ": cannot create a new file there");
  return nullptr;
}

Status PosixEnv::ProbeFile(const std::string& path) {
  if (!UsablePath(path)) return InvalidPath(path);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return ErrnoStatus(errno, path);
  if (!S_ISREG(st.st_mode)) return NotRegular(path, KindOf(st));
  return Status::Ok();
}

Status PosixEnv::ProbeFolder(const std::string& path) {
  if (!UsablePath(path)) return InvalidPath(path);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return ErrnoStatus(errno, path);
  if (!S_ISDIR(st.st_mode)) return NotRegular(path, "is not a folder");
  return Status::Ok();
}

Status PosixEnv::DeleteFile(const std::string& path) {
  if (!UsablePath(path)) return InvalidPath(path);
  if (::unlink(path.c_str()) != 0) return ErrnoStatus(errno, path);
  return Status::Ok();
}

Status PosixEnv::CreateFolder(const std::string& path) {
  if (!UsablePath(path)) return InvalidPath(path);
  if (::mkdir(path.c_str(), 0755) == 0) return Status::Ok();
  const int error = errno;
  struct stat info;
  if (error == EEXIST && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return Status::Ok();
  return ErrnoStatus(error == EEXIST ? ENOTDIR : error, path);
}

Status PosixEnv::RemoveFolder(const std::string& path) {
  if (!UsablePath(path)) return InvalidPath(path);
  if (::rmdir(path.c_str()) != 0) return ErrnoStatus(errno, path);
  return Status::Ok();
}

Status PosixEnv::HardLink(const std::string& existing, const std::string& new_path) {
  if (!UsablePath(existing)) return InvalidPath(existing);
  if (!UsablePath(new_path)) return InvalidPath(new_path);
  // linkat without AT_SYMLINK_FOLLOW links a link itself, never its target.
  if (::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, new_path.c_str(), 0) != 0) return ErrnoStatus(errno, new_path);
  return Status::Ok();
}

Status PosixEnv::CurrentFolder(std::string* folder) {
  folder->clear();
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return ErrnoStatus(errno, "the current folder");
    buf.resize(buf.size() * 2);
  }
  *folder = buf.data();
  if (folder->size() > 1 && folder->back() == '/') folder->pop_back();
  if (*folder == "/") folder->clear();  // the root: the caller appends the separator
  return Status::Ok();
}

std::string DocumentsFolderFrom(const std::string& home_dir, const std::string& user_dirs_text) {
  // Lines look like: XDG_DOCUMENTS_DIR="$HOME/Documents"
  std::size_t pos = 0;
  while (pos < user_dirs_text.size()) {
    std::size_t end = user_dirs_text.find('\n', pos);
    if (end == std::string::npos) end = user_dirs_text.size();
    std::string line = user_dirs_text.substr(pos, end - pos);
    pos = end + 1;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string value = line.substr(start + key.size());
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t')) value.pop_back();
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home_dir + value.substr(5);
    while (value.size() > 1 && value.back() == '/') value.pop_back();
    if (!value.empty()) return value;
  }
  if (home_dir.empty()) return std::string();
  return home_dir + "/Documents";
}

std::string PosixEnv::ReadRegistryString(const std::string& key_path, const std::string& value_name) {
  if (key_path != "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders" ||
      value_name != "Personal") {
    return std::string();
  }
  const char* home = std::getenv("HOME");
  std::string home_dir = home != nullptr ? home : "";
  std::string user_dirs;
  if (!home_dir.empty()) user_dirs = ReadSmallFile(home_dir + "/.config/user-dirs.dirs");
  std::string folder = DocumentsFolderFrom(home_dir, user_dirs);
  // The registry value has room for 259 characters; a longer one reads as absent.
  if (folder.size() >= 260) return std::string();
  return folder;
}

Status PosixEnv::ListFolder(const std::string& folder, const ListFolderOptions& options,
                            const std::function<bool(const std::string&, uint32_t)>& visit) {
  if (!UsablePath(folder)) return InvalidPath(folder);
  // Without its trailing separators, so that O_NOFOLLOW applies to the folder
  // itself (a trailing "/" would make the system follow a link).
  std::string path = folder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const bool refuse_links = options.links == LinkPolicy::kRefuse;
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK | (refuse_links ? O_NOFOLLOW : 0));
  if (fd < 0) return FolderOpenStatus(errno, path);
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    const int err = errno;
    ::close(fd);
    return ErrnoStatus(err, path);
  }
  // The first max_entries names in listing order, chosen without looking at the
  // other entries any further: a heap of the names kept so far, with the one
  // listed last on top, so that a folder of a million entries costs a walk over
  // their names and max_entries lookups, not a million.
  const std::size_t limit = options.max_entries;
  auto later_on_top = [](const std::string& a, const std::string& b) { return ListedBefore(a, b); };
  std::vector<std::string> names;
  errno = 0;
  while (struct dirent* e = ::readdir(dir)) {
    const char* name = e->d_name;
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || SkippedByType(e->d_type)) continue;
    if (names.size() < limit) {
      names.emplace_back(name);
      std::push_heap(names.begin(), names.end(), later_on_top);
    } else if (limit > 0 && ListedBefore(name, names.front())) {
      std::pop_heap(names.begin(), names.end(), later_on_top);
      names.back() = name;
      std::push_heap(names.begin(), names.end(), later_on_top);
    }
  }
  std::sort_heap(names.begin(), names.end(), later_on_top);
  const int folder_fd = ::dirfd(dir);
  for (const std::string& name : names) {
    struct stat st;
    if (::fstatat(folder_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone meanwhile
    uint32_t size = 0;
    if (S_ISREG(st.st_mode)) {
      size = static_cast<uint32_t>(static_cast<uint64_t>(st.st_size) & 0xFFFFFFFFu);
    } else if (!S_ISDIR(st.st_mode)) {
      continue;  // a link, FIFO, device or socket
    }
    if (!visit(name, size)) break;
  }
  ::closedir(dir);
  return Status::Ok();
}

void PosixEnv::SleepMs(uint32_t ms) {
  struct timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    if (g_stop_signal) break;
  }
}

void PosixEnv::SetProcessPriority(ProcessPriority priority) {
  // The idle class is the lowest priority (nice 19). Going back to normal needs a
  // privilege that a normal user lacks; then the process simply stays low.
  int nice_value = priority == ProcessPriority::kIdle ? 19 : 0;
  (void)::setpriority(PRIO_PROCESS, 0, nice_value);
}

QueueMessage PosixEnv::PumpOneMessage() {
  if (g_stop_signal) {
    g_stop_signal = 0;
    return QueueMessage::kClose;
  }
  return QueueMessage::kNone;
}

void PosixEnv::ShowMessage(const std::string& text) {
  WriteConsoleText(stderr, text + "\n");
  std::fflush(stderr);
}

FileDialogResult PosixEnv::ShowFileDialog(const FileDialogRequest&) { return FileDialogResult{}; }

std::unique_ptr<Env> CreatePlatformEnv() { return std::make_unique<PosixEnv>(); }

std::unique_ptr<Env> CreateConsoleEnv() { return std::make_unique<PosixEnv>(); }

StopSignal PosixEnv::StopSignalReceived() {
  switch (g_received_signal) {
    case 0: return StopSignal::kNone;
    case SIGINT: return StopSignal::kInterrupt;
    default: return StopSignal::kTerminate;
  }
}

namespace {

class PosixFileLock : public FileLock {
 public:
  explicit PosixFileLock(int fd) : fd_(fd) {}
  ~PosixFileLock() override { ::close(fd_); }  // closing releases the lock

 private:
  int fd_;
};

}  // namespace

std::unique_ptr<FileLock> PosixEnv::LockFile(const std::string& path, Status* status) {
  if (!UsablePath(path)) {
    *status = InvalidPath(path);
    return nullptr;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
  if (fd < 0) {
    *status = OpenStatus(errno, path, true);
    return nullptr;
  }
  FdCloser closer(fd);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    *status = NotRegular(path, "is not a regular file");
    return nullptr;
  }
  // flock: held by this open file, so that a second open, even in this
  // process, is refused too; released by the system when the process ends.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    *status = errno == EWOULDBLOCK ? Status(Status::Code::kBusy, path + ": held by another process")
                                   : ErrnoStatus(errno, path);
    return nullptr;
  }
  *status = Status::Ok();
  return std::make_unique<PosixFileLock>(closer.Release());
}

void PosixEnv::CatchStopSignals() {
  struct sigaction sa = {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a pause ends early when a signal arrives
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace rm
