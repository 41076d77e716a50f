#include "streams/lzss_file.h"

#include <gtest/gtest.h>

#include "tests/streams/codec_fixture.h"
#include "tests/streams/lzss_reference.h"
#include "tests/streams/sample_content.h"

namespace rm::test {
namespace {

class LzssFileTest : public CodecTest {};

TEST_F(LzssFileTest, CodesKnownContentsBitForBit) {
  ExpectKnownCodings(COMPRESS_LZSS, {
      // The end marker alone: 13 zero bits.
      {"empty", "", Bytes({0x00, 0x00})},
      // Three literals and the end marker, 40 bits.
      {"abc", "abc", Bytes({0xB0, 0xD8, 0xAC, 0x60, 0x00})},
      // A literal, then a reference to position 1 of length 16 that overlaps
      // its own output.
      {"seventeen equal bytes", std::string(17, 'x'), Bytes({0xBC, 0x00, 0x07, 0x80, 0x00})},
  });
}

// Strings that agree in their first 8 to 16 bytes and differ in the next, then
// a stretch with a period of 17 bytes, whose matches have exactly the longest
// length. The match search compares eight bytes at a time; these reach each of
// its comparisons past the first eight bytes.
std::string NearRepeats() {
  std::string content;
  for (int i = 0; content.size() < 12000; ++i) {
    content += "0123456789abcdef";
    content.resize(content.size() - static_cast<std::size_t>(i % 9));
    content.push_back(static_cast<char>(0x80 + i * 37 % 97));
  }
  for (int i = 0; i < 300; ++i) content += "ABCDEFGHIJKLMNOPQ";
  return content;
}

// Content of a few kilobytes wraps the window; deleting position 0 then meets
// node 0 with links that earlier relinking wrote into it, and acts on them. The
// coded bits must be those of the plain algorithm, node 0 included.
TEST_F(LzssFileTest, CodedBitsMatchThePlainAlgorithm) {
  int linked_node0_deletions = 0;
  int contents_where_node0_matters = 0;
  const std::string contents[] = {
      TwoValueBytes(9000, 3), SampleText(100000, 2), BinaryRecords(6000, 1), BinaryRecords(60000, 3),
      RandomBytes(9000, 5),   std::string(10000, '\0') + SampleText(5000, 6), NearRepeats(),
  };
  for (const std::string& content : contents) {
    SCOPED_TRACE(content.size());
    LzssReferenceResult reference = LzssReferenceEncode(content);
    linked_node0_deletions += reference.linked_node0_deletions;
    if (LzssReferenceEncode(content, false).coded != reference.coded) ++contents_where_node0_matters;
    const std::string expected = Container(COMPRESS_LZSS, static_cast<uint32_t>(content.size()), reference.coded);
    EXPECT_TRUE(Encode(COMPRESS_LZSS, content) == expected);
    EXPECT_TRUE(Encode(COMPRESS_LZSS, content, 5) == expected);
  }
  // The contents still reach the case they are here for.
  EXPECT_GT(linked_node0_deletions, 0);
  EXPECT_GT(contents_where_node0_matters, 0);
}

TEST_F(LzssFileTest, ReferencePastTheWindowEndWrapsToItsStart) {
  // Position 4095, length 17: the window's last byte and its first sixteen, all
  // zero in a fresh stream, then the end marker.
  const std::string coded = BitPacker().Put(0, 1).Put(4095, 12).Put(15, 4).Put(0, 13).Bytes();
  EXPECT_EQ(Decode(Container(COMPRESS_LZSS, 17, coded), 5), std::string(17, '\0'));
}

TEST_F(LzssFileTest, TokenCutOffByTheEndOfTheFileIsDropped) {
  // The first byte of "abc"'s stream holds the flag and seven bits of 'a'; a
  // made-up zero bit would deliver '`'.
  EXPECT_EQ(Decode(Container(COMPRESS_LZSS, 3, Bytes({0xB0}))), "");
  // A reference whose length bits are missing.
  const std::string coded = BitPacker().Put(1, 1).Put('q', 8).Put(0, 1).Put(1, 12).Bytes();
  EXPECT_EQ(Decode(Container(COMPRESS_LZSS, 5, coded.substr(0, 3))), "q");
}

}  // namespace
}  // namespace rm::test
