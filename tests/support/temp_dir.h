// TempDir: a fresh folder for one test, removed with everything in it at the end.
#ifndef ROSTERMILL_TESTS_SUPPORT_TEMP_DIR_H_
#define ROSTERMILL_TESTS_SUPPORT_TEMP_DIR_H_

#include <filesystem>
#include <string>
#include <vector>

namespace rm::test {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder, ending with the platform's separator.
  const std::string& path() const { return path_; }
  // path() + name.
  std::string File(const std::string& name) const { return path_ + name; }

 private:
  std::string path_;
};

// Whole-file helpers for test set-up and checks (binary, no translation).
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);
// The names of the files in folder that a replacement writes before it takes the
// target's place (".rostermill-<random>.tmp"); empty when none is left.
std::vector<std::string> TemporaryFilesIn(const std::string& folder);

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_SUPPORT_TEMP_DIR_H_
