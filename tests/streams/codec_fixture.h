// CodecTest: a fixture that writes contents through the stream classes into a
// temporary folder and reads them back, plus helpers to build coded data by hand.
#ifndef ROSTERMILL_TESTS_STREAMS_CODEC_FIXTURE_H_
#define ROSTERMILL_TESTS_STREAMS_CODEC_FIXTURE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/env.h"
#include "tests/support/temp_dir.h"

namespace rm::test {

// Packs values of given bit widths, most significant bit first, and fills the
// last byte with zero bits.
class BitPacker {
 public:
  BitPacker& Put(uint32_t value, int width);
  std::string Bytes() const;

 private:
  std::string bytes_;
  int used_ = 8;  // bits used in the last byte
};

// The bytes given as numbers.
std::string Bytes(std::initializer_list<int> values);
// A whole container file: the kind's signature, the uncompressed length, the
// compressed length (coded.size()) and the coded bytes.
std::string Container(int32_t kind, uint32_t content_length, const std::string& coded);

// A content and the coded bytes (after the header) that a codec must give for it.
struct KnownCoding {
  const char* name;
  std::string content;
  std::string coded;
};

class CodecTest : public ::testing::Test {
 protected:
  CodecTest();

  // The file that a stream of kind writes for content, handed to WriteData in
  // pieces of piece bytes (0: one call).
  std::string Encode(int32_t kind, std::string_view content, std::size_t piece = 0);
  // The content of the file bytes given, read through the stream that the
  // factory picks, with reads of count bytes until a read delivers nothing.
  // Records a failure when a read delivers more than asked or a read after the
  // end delivers anything.
  std::string Decode(const std::string& file, uint32_t count = 32000);

  // Checks that each content is written as exactly its container (header and
  // coded bytes) and reads back, whole and a byte at a time.
  void ExpectKnownCodings(int32_t kind, std::initializer_list<KnownCoding> codings);

  Env& env() { return *env_; }
  TempDir dir_;

 private:
  std::unique_ptr<Env> env_;
  int files_ = 0;
};

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_STREAMS_CODEC_FIXTURE_H_
