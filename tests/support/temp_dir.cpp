/*
 * Gives each test its own fresh folder under the system temporary directory, removed with its
 * contents on destruction, together with whole-file binary read and write helpers and a scan of a
 * folder for leftover temporary files by name prefix.
 */
#include "tests/support/temp_dir.h"

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/env.h"

namespace rm::test {

TempDir::TempDir() {
  static std::atomic<unsigned> counter{0};
  std::random_device random;
  namespace fs = std::filesystem;
  fs::path base = fs::temp_directory_path();
  for (;;) {
    // The process-wide counter keeps names distinct within one run even if the random value
    // repeats; the loop retries until create_directory makes a folder that did not exist yet.
    fs::path candidate = base / ("rostermill-test-" + std::to_string(random()) + "-" + std::to_string(counter++));
    std::error_code error;
    if (fs::create_directory(candidate, error)) {
      path_ = candidate.string() + kPathSeparator;
      break;
    }
  }
}

TempDir::~TempDir() {
  std::error_code error;
  // The error_code form keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, error);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

std::vector<std::string> TemporaryFilesIn(const std::string& folder) {
  std::vector<std::string> found;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string name = entry.path().filename().string();
    if (name.rfind(kTemporaryFilePrefix, 0) == 0) found.push_back(name);
  }
  return found;
}

}  // namespace rm::test
