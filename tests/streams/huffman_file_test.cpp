#include "streams/huffman_file.h"

#include <gtest/gtest.h>

#include "tests/streams/codec_fixture.h"
#include "tests/streams/sample_content.h"

namespace rm::test {
namespace {

class HuffmanFileTest : public CodecTest {};

TEST_F(HuffmanFileTest, CodesKnownContentsBitForBit) {
  ExpectKnownCodings(COMPRESS_HUFFMAN, {
      // The end symbol alone: node 1, the bit 0.
      {"empty", "", Bytes({0x00})},
      // Escape (1), the byte, then the end symbol, which now sits at node 2 (1).
      {"one byte", "A", Bytes({0xA0, 0xC0})},
      {"abc", "abc", Bytes({0xB0, 0x8C, 0x43, 0x1A})},
  });
}

TEST_F(HuffmanFileTest, RepeatedByteSurvivesManyRebuilds) {
  // The root reaches weight 32768 three times over 100000 bytes.
  const std::string content(100000, 'z');
  const std::string file = Encode(COMPRESS_HUFFMAN, content);
  // A one-bit code per byte once the byte dominates the tree.
  EXPECT_LT(file.size(), 100000u / 8 + 100);
  EXPECT_EQ(Decode(file), content);
  EXPECT_EQ(Decode(file, 1), content);
}

TEST_F(HuffmanFileTest, EscapeOfAByteThatHasItsLeafEndsTheStream) {
  // "A", then a second escape for 'A': after the first byte the escape leaf is
  // node 3 (path 0, 0).
  const std::string coded = BitPacker().Put(1, 1).Put('A', 8).Put(0, 2).Put('A', 8).Put(0, 8).Bytes();
  EXPECT_EQ(Decode(Container(COMPRESS_HUFFMAN, 100, coded)), "A");
}

TEST_F(HuffmanFileTest, CodeCutOffByTheEndOfTheFileIsDropped) {
  // The first byte of "A"'s stream: the escape and seven of the eight bits. Zero
  // bits made up for the missing one would decode as '@'.
  EXPECT_EQ(Decode(Container(COMPRESS_HUFFMAN, 1, Bytes({0xA0}))), "");
  // A stream without an end symbol ends where its bytes end.
  const std::string file = Encode(COMPRESS_HUFFMAN, "abc");
  EXPECT_EQ(Decode(file.substr(0, file.size() - 1)), "ab");
}

}  // namespace
}  // namespace rm::test
