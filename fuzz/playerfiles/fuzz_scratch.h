// A scratch folder for one fuzzing run, made once and reused by every input.
#ifndef ROSTERMILL_FUZZ_PLAYERFILES_FUZZ_SCRATCH_H_
#define ROSTERMILL_FUZZ_PLAYERFILES_FUZZ_SCRATCH_H_

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace rm::fuzz {

// The scratch folder, ending with "/". In memory when /dev/shm exists, since every
// save syncs its file to the storage device.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    char in_memory[] = "/dev/shm/rostermill-fuzz-XXXXXX";
    char on_disk[] = "/tmp/rostermill-fuzz-XXXXXX";
    const char* made = mkdtemp(in_memory);
    if (made == nullptr) made = mkdtemp(on_disk);
    if (made == nullptr) std::abort();
    return std::string(made) + "/";
  }();
  return folder;
}

// Writes bytes to path, replacing the file.
inline void WriteScratchFile(const std::string& path, const uint8_t* data, std::size_t size) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
  std::fclose(file);
}

}  // namespace rm::fuzz

#endif  // ROSTERMILL_FUZZ_PLAYERFILES_FUZZ_SCRATCH_H_
