// The shared body of the codec fuzz targets. Each input is tried twice:
//
//  - as a file of the codec: its signature followed by the input, so that the
//    input supplies the two header lengths and the coded data. Reading must end,
//    never deliver more than asked, deliver nothing after the end, and stay
//    inside its buffers (the sanitizers watch that);
//  - as content: written through the codec in pieces and read back, it must
//    come back unchanged.
#ifndef ROSTERMILL_FUZZ_CODEC_FUZZ_H_
#define ROSTERMILL_FUZZ_CODEC_FUZZ_H_

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/memory_env.h"
#include "streams/compressed_file.h"

namespace rm::fuzz {

inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
  }
}

// Reads the whole content of path with changing read counts.
inline std::string ReadAll(MemoryEnv& env, const std::string& path, int32_t expected_kind) {
  std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env, path, COMPRESS_NONE);
  Check(stream != nullptr, "no stream");
  Check(stream->Open(path, CFile::modeRead), "open for reading");
  Check(stream->Type() == expected_kind, "kind of the file");
  static const uint32_t kCounts[] = {1, 7, 300, 16, 32000, 2, 100000};
  std::vector<char> buffer(100000);
  std::string content;
  for (std::size_t round = 0;; ++round) {
    const uint32_t count = kCounts[round % (sizeof kCounts / sizeof kCounts[0])];
    const uint32_t got = stream->Read(buffer.data(), count);
    Check(got <= count, "read delivered more than asked");
    if (got == 0) break;
    // A crafted file can state up to 4 GiB; keep what is compared small.
    if (content.size() < (16u << 20)) content.append(buffer.data(), got);
  }
  Check(stream->Read(buffer.data(), 10) == 0, "read after the end delivered bytes");
  stream->Close();
  return content;
}

inline int FuzzCodec(int32_t kind, const uint8_t* data, std::size_t size) {
  MemoryEnv env;
  const std::string input(reinterpret_cast<const char*>(data), size);
  env.SetFile("coded", std::string(SignatureOf(kind)) + input);
  ReadAll(env, "coded", kind);

  std::unique_ptr<CCompressedFile> writer = CreateCompressedFile(env, std::string(), kind);
  Check(writer->Open("written", CFile::modeCreate | CFile::modeWrite), "open for writing");
  const std::size_t piece = size == 0 ? 1 : 1 + data[0] % 64;
  for (std::size_t at = 0; at < size; at += piece) {
    const std::size_t take = size - at < piece ? size - at : piece;
    writer->WriteData(data + at, static_cast<uint32_t>(take));
  }
  writer->Close();
  Check(ReadAll(env, "written", kind) == input, "round trip changed the content");
  return 0;
}

}  // namespace rm::fuzz

#endif  // ROSTERMILL_FUZZ_CODEC_FUZZ_H_
