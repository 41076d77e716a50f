// libFuzzer target for ZTFileIO::ReadTextFile over arbitrary files: plain,
// compressed, or anything that merely starts like a container.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/memory_env.h"
#include "streams/zt_file_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  rm::MemoryEnv env;
  env.SetFile("file.txt", std::string(reinterpret_cast<const char*>(data), size));
  rm::ZTFileIO io(env);
  const std::string text = io.ReadTextFile("file.txt");
  if (text.find('\0') != std::string::npos) {
    std::fprintf(stderr, "text holds a zero byte\n");
    std::abort();
  }
  return 0;
}
