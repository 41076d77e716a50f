/*
 * Tests ZTFileIO's text parsing, its text file reading and the saving of its output line list,
 * using a test environment and a temporary folder. The fixture's Tokens feeds text in with
 * SetParseText and calls ReadToken while text is left. Saves are checked on disk, against the
 * environment's messages and under injected faults. A last test covers the flag bit helpers.
 */
#include "streams/zt_file_io.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fault_injecting_env.h"
#include "streams/flag_bits.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace rm {
namespace {

class ZTFileIOTest : public ::testing::Test {
 protected:
  std::vector<std::string> Tokens(const std::string& text) {
    io_.SetParseText(text);
    std::vector<std::string> out;
    while (io_.ParseTextLeft()) out.push_back(io_.ReadToken());
    return out;
  }

  test::TestEnv env_;
  ZTFileIO io_{env_};
  test::TempDir dir_;
};

// The carriage return before a line feed is dropped, spaces stay, and ';' is no separator here.
TEST_F(ZTFileIOTest, ReadTokenSplitsOnCommaAndLineFeed) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Tokens("a,b\r\nc"), (V{"a", "b", "c"}));
  EXPECT_EQ(Tokens(" spaced , x"), (V{" spaced ", " x"}));
  // Three commas give three empty tokens: no field follows the last comma once no text is left.
  EXPECT_EQ(Tokens(",,,"), (V{"", "", ""}));
  EXPECT_EQ(Tokens("a;b,c"), (V{"a;b", "c"}));
  io_.SetParseText("last");
  EXPECT_EQ(io_.ReadToken(), "last");
  EXPECT_EQ(io_.ReadToken(), "");  // past the end: empty, and it stays there
  EXPECT_FALSE(io_.ParseTextLeft());
}

TEST_F(ZTFileIOTest, ReadLineKeepsCommasAndDropsComments) {
  // ReadLine cuts each line at ';', keeps commas, returns a blank line as empty text and gives
  // empty text after the end.
  io_.SetParseText("name ; a comment\r\nnext\na,b\n\nx;");
  EXPECT_EQ(io_.ReadLine(), "name ");
  EXPECT_EQ(io_.ReadLine(), "next");
  EXPECT_EQ(io_.ReadLine(), "a,b");
  EXPECT_EQ(io_.ReadLine(), "");
  EXPECT_EQ(io_.ReadLine(), "x");
  EXPECT_EQ(io_.ReadLine(), "");
}

TEST_F(ZTFileIOTest, NumbersFromFields) {
  io_.SetParseText("1.101,12abc,,-1,99999999999,0.910000\n");
  EXPECT_EQ(io_.ReadFloat(), 1.101f);
  EXPECT_EQ(io_.ReadUInt(), 12u);
  EXPECT_EQ(io_.ReadUInt(), 0u);
  // -1 wraps to the largest value, and an eleven-digit number saturates at it.
  EXPECT_EQ(io_.ReadUInt(), 4294967295u);
  EXPECT_EQ(io_.ReadUInt(), 4294967295u);
  EXPECT_EQ(io_.ReadFloat(), 0.91f);
}

TEST_F(ZTFileIOTest, ReadTextFileStopsAtZeroByte) {
  std::string path = dir_.File("t.txt");
  test::WriteBytes(path, std::string("abc\0def", 7));
  EXPECT_EQ(io_.ReadTextFile(path), "abc");
  EXPECT_TRUE(io_.FileOk());
  EXPECT_EQ(io_.ReadTextFile(dir_.File("missing")), "");
  EXPECT_FALSE(io_.FileOk());
  // An empty file reads as empty text and counts as a failure, as a missing one does.
  test::WriteBytes(path, "");
  EXPECT_EQ(io_.ReadTextFile(path), "");
  EXPECT_FALSE(io_.FileOk());
}

TEST_F(ZTFileIOTest, OutputLinesSkipEmptyAndSaveWithLineEnds) {
  io_.ClearOutputLines();
  io_.AddOutputLine("A");
  io_.AddOutputLine("");
  // A line of B and a zero character is kept; only the empty line is skipped.
  io_.AddOutputLine(std::string("B\0", 2));
  EXPECT_EQ(io_.OutputLines().size(), 2u);

  std::string text = dir_.File("text.txt");
  ASSERT_TRUE(io_.SaveTextFile(text, COMPRESS_NONE));
  EXPECT_EQ(test::ReadBytes(text), "A\nB\n");  // the zero character is left out
  // Length counts the four bytes written.
  EXPECT_EQ(io_.Length(), 4u);

  io_.ClearOutputLines();
  io_.AddOutputLine("A");
  io_.AddOutputLine("B");
  std::string lines = dir_.File("lines.log");
  ASSERT_TRUE(io_.SaveLineFile(lines, COMPRESS_NONE));
  // SaveLineFile ends lines with CR LF where SaveTextFile writes LF.
  EXPECT_EQ(test::ReadBytes(lines), "A\r\nB\r\n");
  EXPECT_TRUE(test::TemporaryFilesIn(dir_.path()).empty());
}

TEST_F(ZTFileIOTest, TheOutputLineListHolds400000Lines) {
  io_.ClearOutputLines();
  for (uint32_t i = 0; i < kMaxOutputLines; ++i) io_.AddOutputLine("l");
  // The line past the limit is dropped; it does not replace the last one.
  io_.AddOutputLine("one too many");
  ASSERT_EQ(io_.OutputLines().size(), kMaxOutputLines);
  EXPECT_EQ(kMaxOutputLines, 400000u);
  EXPECT_EQ(io_.OutputLines().back(), "l");
  io_.ClearOutputLines();
  EXPECT_TRUE(io_.OutputLines().empty());
  io_.AddOutputLine("again");
  EXPECT_EQ(io_.OutputLines().size(), 1u);
}

TEST_F(ZTFileIOTest, NothingIsWrittenForAnEmptyListOrPath) {
  std::string path = dir_.File("keep.txt");
  test::WriteBytes(path, "old");
  io_.ClearOutputLines();
  EXPECT_FALSE(io_.SaveTextFile(path, COMPRESS_NONE));
  EXPECT_FALSE(io_.SaveLineFile(path, COMPRESS_NONE));
  io_.AddOutputLine("new");
  EXPECT_FALSE(io_.SaveTextFile("", COMPRESS_NONE));
  EXPECT_EQ(test::ReadBytes(path), "old");
  // Refusing an empty list or path is silent: no message reaches the environment.
  EXPECT_TRUE(env_.messages.empty());
}

// A save that fails at any point leaves the old file whole and no temporary
// file behind.
TEST_F(ZTFileIOTest, FailedSavesLeaveTheTargetAsItWas) {
  struct Fault {
    const char* name;
    void (*apply)(FaultInjectingEnv&);
  } faults[] = {
      {"cannot open", [](FaultInjectingEnv& e) { e.fail_open = [](const std::string&, FileMode) { return true; }; }},
      {"disk full at once", [](FaultInjectingEnv& e) { e.disk_space = 0; }},
      {"disk full half way", [](FaultInjectingEnv& e) { e.disk_space = 40000; }},
      {"sync fails", [](FaultInjectingEnv& e) { e.fail_sync = true; }},
      {"rename fails", [](FaultInjectingEnv& e) { e.fail_replace = true; }},
  };
  for (const Fault& fault : faults) {
    // Each fault gets its own environment over the same platform and a fresh ZTFileIO, so no fault
    // carries into the next.
    FaultInjectingEnv env(env_.platform());
    fault.apply(env);
    ZTFileIO io(env);
    std::string path = dir_.File("roster.bin");
    test::WriteBytes(path, "old content\n");
    io.ClearOutputLines();
    // About 169,000 bytes of lines, far past the 40,000-byte limit, so that fault strikes half
    // way.
    for (int i = 0; i < 10000; ++i) io.AddOutputLine("line number " + std::to_string(i));
    EXPECT_FALSE(io.SaveTextFile(path, COMPRESS_NONE)) << fault.name;
    EXPECT_FALSE(io.FileOk()) << fault.name;
    EXPECT_EQ(test::ReadBytes(path), "old content\n") << fault.name;
    EXPECT_TRUE(test::TemporaryFilesIn(dir_.path()).empty()) << fault.name;
    EXPECT_TRUE(env.messages.empty()) << fault.name;
  }
}

TEST_F(ZTFileIOTest, NoWritingStreamIsReported) {
  // Kind 0 has no stream while the codecs are absent from a build; the message
  // is the file layer's one message.
  io_.ClearOutputLines();
  io_.AddOutputLine("x");
  std::string path = dir_.File("coded");
  // Creating a stream with an empty path tells whether this build has the Huffman codec; the test
  // then checks whichever behavior applies.
  if (CreateCompressedFile(env_, "", COMPRESS_HUFFMAN) == nullptr) {
    EXPECT_FALSE(io_.SaveTextFile(path, COMPRESS_HUFFMAN));
    ASSERT_EQ(env_.messages.size(), 1u);
    EXPECT_EQ(env_.messages[0], "Couldn't create save file.");
    EXPECT_FALSE(test::Exists(path));
  } else {
    EXPECT_TRUE(io_.SaveTextFile(path, COMPRESS_HUFFMAN));
    EXPECT_EQ(io_.ReadTextFile(path), "x\n");
  }
}

TEST(FlagBitsTest, BitsByNumber) {
  uint32_t word = 0;
  SetFlagBit(word, 0);
  SetFlagBit(word, 31);
  // Bit numbers run 0 to 31: setting 32 and toggling 40 leave the word as it was, and testing 32
  // is false even on all ones.
  SetFlagBit(word, 32);
  EXPECT_EQ(word, 0x80000001u);
  ToggleFlagBit(word, 2);
  ClearFlagBit(word, 0);
  ToggleFlagBit(word, 40);
  EXPECT_EQ(word, 0x80000004u);
  EXPECT_TRUE(TestFlagBit(word, 2));
  EXPECT_FALSE(TestFlagBit(word, 1));
  EXPECT_FALSE(TestFlagBit(0xFFFFFFFFu, 32));
}

}  // namespace
}  // namespace rm
