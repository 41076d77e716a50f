// The plain cost of what an update run writes: for every file below SOURCE, its
// bytes written over the file of the same relative path below TARGET the way the
// program replaces a file (a handle of the folder, a new temporary file created
// exclusively in it, write, fsync, rename in the folder, fsync of the folder),
// and nothing else. The benchmark compares the whole program's update with it.
//
//   plain_atomic_writer SOURCE TARGET
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool ReadWhole(const std::string& path, std::string* bytes) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return false;
  }
  bytes->resize(static_cast<std::size_t>(st.st_size));
  ssize_t got = ::read(fd, bytes->data(), bytes->size());
  ::close(fd);
  return got == st.st_size;
}

bool Replace(const std::string& folder, const std::string& name, const std::string& bytes) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  const std::string temp = ".plain-writer.tmp";
  int fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
            ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  ok = ok && ::renameat(dir, temp.c_str(), dir, name.c_str()) == 0 && ::fsync(dir) == 0;
  ::close(dir);
  return ok;
}

bool Walk(const std::string& source, const std::string& target) {
  DIR* dir = ::opendir(source.c_str());
  if (dir == nullptr) return false;
  std::vector<std::string> names;
  while (struct dirent* e = ::readdir(dir)) {
    std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    const std::string from = source + "/" + name;
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
      if (!Walk(from, target + "/" + name)) return false;
      continue;
    }
    std::string bytes;
    if (!ReadWhole(from, &bytes) || !Replace(target, name, bytes)) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: plain_atomic_writer SOURCE TARGET\n");
    return 2;
  }
  return Walk(argv[1], argv[2]) ? 0 : 1;
}
