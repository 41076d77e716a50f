// Encode and decode speed of each codec over 1 MiB of text and 1 MiB of random
// bytes. Files live in memory, so the figures are the codecs' own. The content is
// written with one WriteData and read with one Read, as the text-file helpers do.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/memory_env.h"
#include "streams/compressed_file.h"
#include "tests/streams/sample_content.h"

namespace rm {
namespace {

// 1 << 20 is 1048576 bytes, 1 MiB.
constexpr std::size_t kContentSize = 1 << 20;

enum Sample { kText, kRandom };

// Both samples are built on first use and shared by every benchmark, so the generation is never
// timed.
const std::string& Content(Sample sample) {
  static const std::string text = test::SampleText(kContentSize, 1);
  static const std::string random = test::RandomBytes(kContentSize, 1);
  return sample == kText ? text : random;
}

void Encode(MemoryEnv& env, int32_t kind, const std::string& content) {
  std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env, std::string(), kind);
  stream->Open("coded", CFile::modeCreate | CFile::modeWrite);
  stream->WriteData(content.data(), static_cast<uint32_t>(content.size()));
  stream->Close();
}

void BM_Encode(benchmark::State& state, int32_t kind, Sample sample) {
  const std::string& content = Content(sample);
  MemoryEnv env;
  for (auto _ : state) Encode(env, kind, content);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
  // The ratio is the encoded size over the input size, taken from the file the last iteration
  // left; a 524288-byte output would give 0.5.
  state.counters["ratio"] = static_cast<double>(env.GetFile("coded")->size()) / static_cast<double>(content.size());
}

void BM_Decode(benchmark::State& state, int32_t kind, Sample sample) {
  const std::string& content = Content(sample);
  MemoryEnv env;
  // The content is encoded once, before the loop, so each iteration times only decoding.
  Encode(env, kind, content);
  std::vector<char> buffer(content.size());
  for (auto _ : state) {
    std::unique_ptr<CCompressedFile> stream = CreateCompressedFile(env, "coded", COMPRESS_NONE);
    stream->Open("coded", CFile::modeRead);
    uint32_t got = stream->Read(buffer.data(), static_cast<uint32_t>(buffer.size()));
    stream->Close();
    // Only the decoded length is checked, not the bytes themselves.
    if (got != content.size()) state.SkipWithError("decoded length differs");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * content.size()));
}

// Each codec is registered for both samples in both directions: 12 benchmarks in all.
BENCHMARK_CAPTURE(BM_Encode, Lzss_Text, COMPRESS_LZSS, kText);
BENCHMARK_CAPTURE(BM_Encode, Lzss_Random, COMPRESS_LZSS, kRandom);
BENCHMARK_CAPTURE(BM_Decode, Lzss_Text, COMPRESS_LZSS, kText);
BENCHMARK_CAPTURE(BM_Decode, Lzss_Random, COMPRESS_LZSS, kRandom);
BENCHMARK_CAPTURE(BM_Encode, Lzw_Text, COMPRESS_LZW, kText);
BENCHMARK_CAPTURE(BM_Encode, Lzw_Random, COMPRESS_LZW, kRandom);
BENCHMARK_CAPTURE(BM_Decode, Lzw_Text, COMPRESS_LZW, kText);
BENCHMARK_CAPTURE(BM_Decode, Lzw_Random, COMPRESS_LZW, kRandom);
BENCHMARK_CAPTURE(BM_Encode, Huffman_Text, COMPRESS_HUFFMAN, kText);
BENCHMARK_CAPTURE(BM_Encode, Huffman_Random, COMPRESS_HUFFMAN, kRandom);
BENCHMARK_CAPTURE(BM_Decode, Huffman_Text, COMPRESS_HUFFMAN, kText);
BENCHMARK_CAPTURE(BM_Decode, Huffman_Random, COMPRESS_HUFFMAN, kRandom);

}  // namespace
}  // namespace rm
