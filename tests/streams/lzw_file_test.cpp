#include "streams/lzw_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/streams/codec_fixture.h"
#include "tests/streams/sample_content.h"

namespace rm::test {
namespace {

class LzwFileTest : public CodecTest {};

TEST_F(LzwFileTest, CodesKnownContentsBitForBit) {
  ExpectKnownCodings(COMPRESS_LZW, {
      {"empty", "", BitPacker().Put(256, 9).Bytes()},
      {"one byte", "A", BitPacker().Put('A', 9).Put(256, 9).Bytes()},
      {"abc", "abc", Bytes({0x30, 0x98, 0x8C, 0x70, 0x00})},
      // 261 is the string the decoder has not made yet when it reads it.
      {"ABABABA", "ABABABA", BitPacker().Put(65, 9).Put(66, 9).Put(259, 9).Put(261, 9).Put(256, 9).Bytes()},
  });
}

// Reads the codes of a coded stream the way the format defines them: the width
// grows by one after each width code and drops to 9 after each reset code.
std::vector<uint32_t> ParseCodes(const std::string& coded) {
  std::vector<uint32_t> codes;
  int width = 9;
  std::size_t bit = 0;
  while (bit + static_cast<std::size_t>(width) <= coded.size() * 8) {
    uint32_t code = 0;
    for (int i = 0; i < width; ++i, ++bit) {
      code = code << 1 | ((static_cast<uint8_t>(coded[bit / 8]) >> (7 - bit % 8)) & 1u);
    }
    codes.push_back(code);
    if (code == 256) break;
    if (code == 257) ++width;
    if (code == 258) width = 9;
  }
  return codes;
}

TEST_F(LzwFileTest, WidthGrowsAtEachLimitAndResetsAfterTheLastCode) {
  // Random bytes make a new string for almost every code: several resets.
  const std::string content = RandomBytes(150000, 7);
  const std::string file = Encode(COMPRESS_LZW, content);
  const std::vector<uint32_t> codes = ParseCodes(file.substr(16));
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), 256u);
  // Every string code but the last makes one dictionary entry, from 259 on. The
  // width code follows the code that made entry 511, 1023, ... 16383; the reset
  // code follows the one that made entry 32767.
  std::vector<uint32_t> width_steps;  // entry made last before each width code
  std::vector<uint32_t> resets;       // the same for each reset code
  uint32_t next_entry = 259;
  for (uint32_t code : codes) {
    if (code == 257) {
      width_steps.push_back(next_entry - 1);
    } else if (code == 258) {
      resets.push_back(next_entry - 1);
      next_entry = 259;
    } else if (code != 256) {
      ++next_entry;
    }
  }
  ASSERT_GE(resets.size(), 2u);
  for (uint32_t last : resets) EXPECT_EQ(last, 32767u);
  const std::vector<uint32_t> one_cycle = {511, 1023, 2047, 4095, 8191, 16383};
  for (std::size_t i = 0; i < resets.size() * one_cycle.size(); ++i) {
    EXPECT_EQ(width_steps[i], one_cycle[i % one_cycle.size()]);
  }
  EXPECT_EQ(Decode(file), content);
  EXPECT_EQ(Decode(file, 7), content);
}

TEST_F(LzwFileTest, DamagedCodesEndTheStream) {
  struct Case {
    const char* name;
    std::string coded;
    std::string content;
  };
  const Case cases[] = {
      // 300 is neither made (next is 260) nor the one about to be made (260).
      {"code beyond the next one", BitPacker().Put('A', 9).Put('B', 9).Put(300, 9).Put(256, 9).Bytes(), "AB"},
      // After a start or reset the first code is a single byte.
      {"string code first", BitPacker().Put(259, 9).Put(256, 9).Bytes(), ""},
      {"width code first", BitPacker().Put(257, 9).Put('A', 10).Put(256, 10).Bytes(), ""},
      {"reset then string", BitPacker().Put('A', 9).Put(258, 9).Put(259, 9).Bytes(), "A"},
      // Codes are never wider than 15 bits.
      {"width past 15 bits",
       BitPacker().Put('A', 9).Put(257, 9).Put(257, 10).Put(257, 11).Put(257, 12).Put(257, 13).Put(257, 14)
           .Put(257, 15).Put('B', 16).Put(256, 16).Bytes(),
       "A"},
      // A code cut off by the end of the file: 'A' and seven bits of 'B', two
      // whole bytes. Made-up zero bits would deliver 'B' (0x42).
      {"cut code", BitPacker().Put('A', 9).Put('B' >> 2, 7).Bytes(), "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Decode(Container(COMPRESS_LZW, 100, c.coded)), c.content);
    EXPECT_EQ(Decode(Container(COMPRESS_LZW, 100, c.coded), 1), c.content);
  }
}

TEST_F(LzwFileTest, DictionaryFullWithoutResetEndsTheStream) {
  // Valid codes that never reset: each makes an entry until none is left.
  BitPacker coded;
  coded.Put('A', 9);
  int width = 9;
  uint32_t limit = 511;
  std::size_t expected = 1;
  for (uint32_t next = 259; next <= 32767 + 1; ++next) {
    // The entry made by the code before this one is next - 1; past the last
    // code there is no room for the entry this code would make.
    if (next > limit && width < 15) {
      coded.Put(257, width);
      ++width;
      limit = limit * 2 + 1;
    }
    coded.Put('A', width);
    if (next <= 32767) ++expected;
  }
  coded.Put(256, width);
  EXPECT_EQ(Decode(Container(COMPRESS_LZW, 0, coded.Bytes())), std::string(expected, 'A'));
}

}  // namespace
}  // namespace rm::test
