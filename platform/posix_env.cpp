#include "platform/posix_env.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>
#include <vector>

#include "platform/console_env.h"

namespace rm {
namespace {

volatile std::sig_atomic_t g_stop_signal = 0;

extern "C" void OnStopSignal(int) { g_stop_signal = 1; }

class PosixFile : public File {
 public:
  explicit PosixFile(int fd) : fd_(fd) {}
  ~PosixFile() override { Close(); }

  int64_t Read(void* buffer, uint32_t count) override {
    char* out = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
      ssize_t n = ::read(fd_, out + done, count - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return -1;
      }
      if (n == 0) break;
      done += static_cast<uint32_t>(n);
    }
    return done;
  }

  bool Write(const void* data, uint32_t count) override {
    const char* in = static_cast<const char*>(data);
    uint32_t done = 0;
    while (done < count) {
      ssize_t n = ::write(fd_, in + done, count - done);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += static_cast<uint32_t>(n);
    }
    return true;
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

std::string FolderOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string ReadSmallFile(const std::string& path) {
  std::string text;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return text;
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < (1u << 20)) text.append(buf, n);
  std::fclose(f);
  return text;
}

}  // namespace

std::unique_ptr<File> PosixEnv::OpenFile(const std::string& path, FileMode mode) {
  if (path.empty() || path.size() >= kMaxPathLength || path.find('\0') != std::string::npos) return nullptr;
  int flags = O_CLOEXEC;
  switch (mode) {
    case FileMode::kRead: flags |= O_RDONLY; break;
    case FileMode::kWrite: flags |= O_WRONLY; break;
    case FileMode::kCreateWrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
  }
  int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixFile>(fd);
}

bool PosixEnv::ReplaceFile(const std::string& from, const std::string& target) {
  if (from.size() >= kMaxPathLength || target.size() >= kMaxPathLength) return false;
  if (::rename(from.c_str(), target.c_str()) != 0) return false;
  // Make the rename itself durable: sync the folder that holds both names.
  int dir = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool PosixEnv::DeleteFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

std::string PosixEnv::CurrentFolder() {
  std::vector<char> buf(4096);
  while (::getcwd(buf.data(), buf.size()) == nullptr) {
    if (errno != ERANGE || buf.size() > (1u << 20)) return std::string();
    buf.resize(buf.size() * 2);
  }
  std::string folder(buf.data());
  if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  if (folder == "/") folder.clear();  // the root: the caller appends the separator
  return folder;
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

bool PosixEnv::ListFolder(const std::string& folder,
                          const std::function<bool(const std::string&, uint32_t)>& visit) {
  if (folder.empty() || folder.size() >= kMaxPathLength) return false;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return false;
  // Sorted by name so that every Linux machine lists a folder in the same order,
  // as Windows does on its own file system.
  std::vector<std::pair<std::string, uint32_t>> entries;
  const int dir_fd = ::dirfd(dir);
  while (struct dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    uint32_t size = 0;
    struct stat st;
    if (name != "." && name != ".." && ::fstatat(dir_fd, name.c_str(), &st, 0) == 0 && !S_ISDIR(st.st_mode)) {
      size = static_cast<uint32_t>(static_cast<uint64_t>(st.st_size) & 0xFFFFFFFFu);
    }
    entries.emplace_back(std::move(name), size);
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end());
  for (const auto& [name, size] : entries) {
    if (!visit(name, size)) break;
  }
  return true;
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
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
}

FileDialogResult PosixEnv::ShowFileDialog(const FileDialogRequest&) { return FileDialogResult{}; }

std::unique_ptr<Env> CreatePlatformEnv() { return std::make_unique<PosixEnv>(); }

std::unique_ptr<Env> CreateConsoleEnv() { return std::make_unique<PosixEnv>(); }

void PosixEnv::CatchStopSignals() {
  struct sigaction sa = {};
  sa.sa_handler = OnStopSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a pause ends early when a signal arrives
  ::sigaction(SIGINT, &sa, nullptr);
  ::sigaction(SIGTERM, &sa, nullptr);
}

}  // namespace rm
