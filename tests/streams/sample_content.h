// Deterministic sample contents for the stream tests and benchmarks.
#ifndef ROSTERMILL_TESTS_STREAMS_SAMPLE_CONTENT_H_
#define ROSTERMILL_TESTS_STREAMS_SAMPLE_CONTENT_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace rm::test {

// English-like prose: words of a small vocabulary, sentences and lines.
std::string SampleText(std::size_t size, uint32_t seed = 1);
// Uniformly random bytes.
std::string RandomBytes(std::size_t size, uint32_t seed = 1);
// Binary-like data: fixed-size records of small numbers, zero runs, repeated
// tags and the odd random field, as a saved table looks.
std::string BinaryRecords(std::size_t size, uint32_t seed = 1);
// Binary-like data of two byte values, 0x00 and 0xFF, with a random byte one
// time in eight, as in bitmaps and masks.
std::string TwoValueBytes(std::size_t size, uint32_t seed = 1);

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_STREAMS_SAMPLE_CONTENT_H_
