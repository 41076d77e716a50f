/*
 * Tests the save-file layer: the position-keyed byte scramble, how LoadFile fills the ZTFileIO
 * load buffer, how ReadCharacterText splits scrambled and plain files into lines, the length and
 * hash it reports, and how SaveScrambledFile writes a file and fails. Each fixture test gets a
 * TestEnv, a ZTFileIO bound to it and a fresh temporary folder. Files are built on disk with the
 * test helpers WriteBytes, WriteCharacterFile and Scramble. They are then read back through the
 * code under test, so each check covers the bytes as stored.
 */
#include "playerfiles/save_file_io.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/fault_injecting_env.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace rm {
namespace {

using test::ReadBytes;
using test::WriteBytes;

class SaveFileIoTest : public ::testing::Test {
 protected:
  // The lines ReadCharacterText hands on, or nullopt-like marker when it fails.
  std::vector<std::string> Read(const std::string& path, bool* ok = nullptr) {
    // The collected lines are returned whether or not the read succeeded. Only *ok, when asked
    // for, tells a failed read from a file that gave no lines.
    std::vector<std::string> lines;
    bool read = ReadCharacterText(io_, path, [&lines](std::string_view line) { lines.emplace_back(line); });
    if (ok != nullptr) *ok = read;
    return lines;
  }

  test::TestEnv env_;
  // Members are built in the order they are declared, so env_ already exists when io_ binds to it;
  // moving io_ above env_ would bind it to an unbuilt object.
  ZTFileIO io_{env_};
  test::TempDir dir_;
};

TEST(ScrambleTest, MaskFollowsKeyAndLowEightBitsOfPosition) {
  // m(i) = ((Key[i % 4] + i) mod 256) | 0x80 with the key "Tarn".
  EXPECT_EQ(ScrambleByte(0, 0), ('T' + 0) | 0x80);
  EXPECT_EQ(ScrambleByte(0, 1), ('a' + 1) | 0x80);
  EXPECT_EQ(ScrambleByte(0, 2), ('r' + 2) | 0x80);
  EXPECT_EQ(ScrambleByte(0, 3), ('n' + 3) | 0x80);
  // Worked number: 'T' is 84, and 84 + 200 = 284, which wraps to 28 before the top bit is set.
  EXPECT_EQ(ScrambleByte(0, 200), ((('T' + 200) % 256) | 0x80));
  // Position 256 gives the same byte as position 0, and 257 + 256 * 7 gives the same as 1, so only
  // the low eight bits of the position count.
  EXPECT_EQ(ScrambleByte(0x41, 256), ScrambleByte(0x41, 0));
  EXPECT_EQ(ScrambleByte(0x41, 257 + 256 * 7), ScrambleByte(0x41, 1));
  // For every byte value at several positions, including ones past 65535, the stored byte always
  // differs from the input in the top bit. Unscrambling with true restores the byte, and with
  // false passes the byte through unchanged.
  for (uint32_t position : {0u, 5u, 255u, 256u, 70000u}) {
    for (int byte = 0; byte < 256; ++byte) {
      const uint8_t scrambled = ScrambleByte(static_cast<uint8_t>(byte), position);
      EXPECT_EQ((scrambled ^ byte) & 0x80, 0x80);
      EXPECT_EQ(UnscrambleByte(scrambled, position, true), byte);
      EXPECT_EQ(UnscrambleByte(scrambled, position, false), scrambled);
    }
  }
}

TEST_F(SaveFileIoTest, LoadFileFillsTheLoadBufferWithTheFileBytes) {
  // The bytes hold a zero and 0xff, so the buffer must keep the file's full length rather than
  // stop at a terminator.
  const std::string bytes("a\0b\xff", 4);
  WriteBytes(dir_.File("f"), bytes);
  LoadFile(io_, dir_.File("f"));
  EXPECT_TRUE(io_.FileOk());
  EXPECT_EQ(io_.Length(), 4u);
  EXPECT_EQ(io_.LoadData(), bytes);
}

TEST_F(SaveFileIoTest, LoadFileFailsForMissingEmptyUnopenableAndOverlongPaths) {
  WriteBytes(dir_.File("empty"), "");
  WriteBytes(dir_.File("locked"), "abc");
  env_.fail_open = [this](const std::string& path, FileMode) { return path == dir_.File("locked"); };
  // This name makes dir_.File(long_name) reach at least 1000 characters once the folder is put in
  // front of it.
  const std::string long_name(1000 - dir_.path().size(), 'n');
  WriteBytes(dir_.File("ok"), "previous");
  for (const std::string& path : {dir_.File("missing"), dir_.File("empty"), dir_.File("locked"),
                                  dir_.File(long_name), std::string()}) {
    // A good file is loaded before each bad path, so each check shows that a failed load also
    // empties the buffer left by the earlier load.
    LoadFile(io_, dir_.File("ok"));
    ASSERT_TRUE(io_.FileOk());
    LoadFile(io_, path);
    EXPECT_FALSE(io_.FileOk()) << path;
    EXPECT_TRUE(io_.LoadData().empty()) << path;
  }
}

TEST_F(SaveFileIoTest, APathOf999CharactersOpensAndOneOf1000IsNeverCut) {
  // Folders of 200 characters keep every name within the system's limit. A path
  // of 1000 characters whose first 999 name an existing file must not open it.
  std::string folder = dir_.path();
  // Each step adds 201 characters until one more step would pass 990. Example: a 50-character
  // folder grows to 251, 452, 653 and 854, which leaves a 145-character name to make up 999.
  while (folder.size() + 201 < 990) {
    folder += std::string(200, 'd') + "/";
    std::filesystem::create_directory(folder);
  }
  const std::string path999 = folder + std::string(999 - folder.size(), 'p');
  ASSERT_EQ(path999.size(), 999u);
  WriteBytes(path999, "short file");
  LoadFile(io_, path999);
  EXPECT_TRUE(io_.FileOk());
  // One more character makes the path 1000 long. The load must fail rather than cut the path back
  // to the 999 characters that name the existing file.
  LoadFile(io_, path999 + "q");
  EXPECT_FALSE(io_.FileOk());
}

TEST_F(SaveFileIoTest, ReadsAScrambledFileLineByLine) {
  const std::string path = dir_.File("a.fl");
  test::WriteCharacterFile(path, "Joe", {"money = 5", "house = 0.5, li_n_grp"});
  bool ok = false;
  std::vector<std::string> lines = Read(path, &ok);
  ASSERT_TRUE(ok);
  // There are five lines: the helper's header line and encoded name, the two lines given, and a
  // closing line that starts with "; ".
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "[Player]");
  EXPECT_EQ(lines[1], "name = " + test::EncodeHexName("Joe"));
  EXPECT_EQ(lines[2], "money = 5");
  EXPECT_EQ(lines[3], "house = 0.5, li_n_grp");
  EXPECT_EQ(lines[4].substr(0, 2), "; ");
}

TEST_F(SaveFileIoTest, AFileNeedsAtLeast2048Bytes) {
  // 2047 bytes, header included: no text. 2048 bytes: read.
  for (bool scrambled : {true, false}) {
    std::string text = test::CharacterFileText("Ann");
    std::string bytes2047 = test::CharacterFileBytes("Ann", {}, scrambled, 2047);
    std::string bytes2048 = test::CharacterFileBytes("Ann", {}, scrambled, 2048);
    ASSERT_EQ(bytes2047.size(), 2047u);
    ASSERT_EQ(bytes2048.size(), 2048u);
    WriteBytes(dir_.File("short"), bytes2047);
    WriteBytes(dir_.File("long"), bytes2048);
    bool ok = true;
    EXPECT_TRUE(Read(dir_.File("short"), &ok).empty());
    EXPECT_FALSE(ok);
    EXPECT_EQ(Read(dir_.File("long"), &ok).size(), 3u);
    EXPECT_TRUE(ok);
  }
}

TEST_F(SaveFileIoTest, APlainFileIsReadFromItsFirstByte) {
  // No header is looked for in a plain file, so its first bytes are its first line.
  std::string text = "name = 0041\nmoney = 1\n" + std::string(2100, 'z');
  WriteBytes(dir_.File("plain.fl"), text);
  std::vector<std::string> lines = Read(dir_.File("plain.fl"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "name = 0041");
  EXPECT_EQ(lines[1], "money = 1");
  EXPECT_EQ(lines[2], std::string(2100, 'z'));
}

TEST_F(SaveFileIoTest, LineFeedAndZeroEndLinesAndALastLineNeedsNoTerminator) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string tail(2100, 't');
  // A zero ends a line just like a line feed. A carriage return stays inside its line, and empty
  // lines are kept. A final line feed or zero adds no empty last line. Each 2100-byte tail keeps
  // the file above the 2048-byte minimum.
  const std::vector<Case> cases = {
      {std::string("a\nb\0c\n", 6) + tail, {"a", "b", "c", tail}},
      {"a\r\n\r\n" + tail + "\n", {"a\r", "\r", tail}},
      {"\n\nx\n" + tail + std::string(1, '\0'), {"", "", "x", tail}},
  };
  for (const Case& c : cases) {
    for (bool scrambled : {true, false}) {
      WriteBytes(dir_.File("c.fl"), scrambled ? test::Scramble(c.text) : c.text);
      EXPECT_EQ(Read(dir_.File("c.fl")), c.lines) << scrambled;
    }
  }
}

TEST_F(SaveFileIoTest, ADecodedZeroInAScrambledFileEndsALine) {
  std::string text = "ab" + std::string(1, '\0') + "cd\n" + std::string(2100, 'y');
  std::string bytes = test::Scramble(text);
  // The scrambled zero is the mask of its position.
  ASSERT_EQ(static_cast<uint8_t>(bytes[4 + 2]), ScrambleByte(0, 2));
  // The stored byte has its top bit set, so it is nonzero. The line still ends after "ab" because
  // the decoded byte, not the stored one, is tested for zero.
  WriteBytes(dir_.File("z.fl"), bytes);
  EXPECT_EQ(Read(dir_.File("z.fl")), (std::vector<std::string>{"ab", "cd", std::string(2100, 'y')}));
}

TEST_F(SaveFileIoTest, ReportsLengthAndHashOfTheBytesRead) {
  const std::string bytes = test::WriteCharacterFile(dir_.File("h.fl"), "Hal", {"money = 3"});
  uint32_t length = 0;
  uint64_t hash = 0;
  // The callback ignores the lines; only the length and hash written out are checked.
  ASSERT_TRUE(ReadCharacterText(io_, dir_.File("h.fl"), [](std::string_view) {}, &length, &hash));
  EXPECT_EQ(length, bytes.size());
  EXPECT_EQ(hash, HashFileBytes(bytes));
  std::string changed = bytes;
  // Flipping one bit at offset 100, or dropping the last byte, must change the hash, so the hash
  // covers every byte.
  changed[100] ^= 1;
  EXPECT_NE(HashFileBytes(changed), hash);
  EXPECT_NE(HashFileBytes(bytes.substr(0, bytes.size() - 1)), hash);
}

TEST_F(SaveFileIoTest, SaveWritesAScrambledFileThatReadsBackLineForLine) {
  // The lines include a carriage return and one line longer than 2048 bytes, so the save must
  // alter neither.
  std::vector<std::string> lines = {"[Player]", "name = 0042", "cr line\r", std::string(2100, 'w'), "last"};
  for (const std::string& line : lines) io_.AddOutputLine(line);
  const std::string path = dir_.File("out.fl");
  uint64_t hash = 0;
  ASSERT_TRUE(SaveScrambledFile(io_, path, FileIdentity(), &hash).ok());
  EXPECT_TRUE(io_.FileOk());
  std::string bytes = ReadBytes(path);
  // The scrambled text follows a four-byte FLS1 header.
  EXPECT_EQ(bytes.substr(0, 4), "FLS1");
  EXPECT_EQ(io_.Length(), bytes.size());
  EXPECT_EQ(hash, HashFileBytes(bytes));
  std::string expected_text;
  // Every line is expected with a line feed after it, the last one included.
  for (const std::string& line : lines) expected_text += line + "\n";
  EXPECT_EQ(test::Unscramble(bytes), expected_text);
  EXPECT_EQ(Read(path), lines);
  // A save that succeeds leaves no temporary file behind.
  EXPECT_TRUE(test::TemporaryFilesIn(dir_.path()).empty());
}

TEST_F(SaveFileIoTest, SaveWithNothingToWriteLeavesTheFileAlone) {
  const std::string path = dir_.File("keep.fl");
  WriteBytes(path, "old");
  // With no output lines queued, the save fails. With a line queued but an empty path, it fails
  // too; in both cases the old bytes stay and no message is logged.
  EXPECT_FALSE(SaveScrambledFile(io_, path).ok());
  io_.AddOutputLine("x");
  EXPECT_FALSE(SaveScrambledFile(io_, "").ok());
  EXPECT_EQ(ReadBytes(path), "old");
  EXPECT_TRUE(env_.messages.empty());
}

// Every fault during a save leaves the old file whole and no temporary file.
TEST_F(SaveFileIoTest, AFailedSaveLeavesTheOldFileWhole) {
  struct Fault {
    const char* what;
    std::function<void(FaultInjectingEnv&)> inject;
  };
  // Each fault stops a different step: space to write, opening any file for writing (reads still
  // work), syncing, and replacing the old file.
  const std::vector<Fault> faults = {
      {"disk full", [](FaultInjectingEnv& env) { env.disk_space = 100; }},
      {"create fails", [](FaultInjectingEnv& env) {
         env.fail_open = [](const std::string&, FileMode mode) { return mode != FileMode::kRead; };
       }},
      {"sync fails", [](FaultInjectingEnv& env) { env.fail_sync = true; }},
      {"rename fails", [](FaultInjectingEnv& env) { env.fail_replace = true; }},
  };
  for (const Fault& fault : faults) {
    // A fresh env and io for each fault keep one fault's settings out of the next. Only the folder
    // and the save path are shared.
    test::TestEnv env;
    ZTFileIO io(env);
    const std::string path = dir_.File("save.fl");
    // The old file is written before the fault is set, so the fault affects only the save.
    const std::string old = test::WriteCharacterFile(path, "Old", {"money = 1"});
    fault.inject(env);
    // These 100 lines of about 47 bytes each, some 4700 bytes in all, go far past the 100 bytes
    // the disk-full case allows.
    for (int i = 0; i < 100; ++i) io.AddOutputLine("line " + std::to_string(i) + std::string(40, 'q'));
    EXPECT_FALSE(SaveScrambledFile(io, path).ok()) << fault.what;
    EXPECT_FALSE(io.FileOk()) << fault.what;
    EXPECT_EQ(ReadBytes(path), old) << fault.what;
    EXPECT_TRUE(test::TemporaryFilesIn(dir_.path()).empty()) << fault.what;
    EXPECT_TRUE(env.messages.empty()) << fault.what;
  }
}

}  // namespace
}  // namespace rm
