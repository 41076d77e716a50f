/*
 * Checks how a character file is read into lines. LineKindOf sorts each line by its leading key,
 * and the hex name lines are decoded into a player name. ParseCharacterFile fills the file IO
 * object's parse table, and CommitParsedLines or ParseCharacterFileToSlot move those lines into a
 * RosterStore slot, with a record of the file's length, hash and completeness. Each parse replaces
 * the shared parse table, and a commit copies what the last parse left there, so a commit comes
 * after the parse whose lines it takes. ParsePlayerListFiles runs the slot parse for each listed
 * player.
 */
#include "playerfiles/character_lines.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/fault_injecting_env.h"
#include "playerfiles/save_file_io.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace rm {
namespace {

using test::EncodeHexName;

TEST(LineKindTest, KindsByLeadingKey) {
  struct Case {
    const char* line;
    int kind;
  };
  // A kind needs its key at the very start of the line and in lower case. name needs "name = "
  // including its space, while rep_group matches "rep_group =" even with nothing after it. Cargo
  // and ship lines are sorted by the id at their start, so a longer number with a known prefix
  // still counts and an unknown id is LineOther.
  const Case cases[] = {
      {"name = 0041", LineName},
      {"name =0041", LineOther},
      {"Name = 0041", LineOther},
      {"house = 0.5, li_n_grp", LineHouse},
      {"money = 250", LineMoney},
      {"money = ", LineMoney},
      {"cargo = 2158707079, 3", LineCargo1M},
      {"cargo = 21587070791234", LineCargo1M},
      {"cargo = 2151367111, 1", LineCargo5M},
      {"cargo = 2163756813, 1", LineCargo10M},
      {"cargo = 2695531911, 1", LineCargo1G},
      {"cargo = 1, 1", LineOther},
      {"rep_group = li_n_grp", LineRepGroup},
      {"rep_group=li_n_grp", LineOther},
      {"rep_group =", LineRepGroup},
      {"ship_archetype = 3076647239", LineShipArchetype},
      {"ship_archetype = 1", LineOther},
      {" name = 0041", LineOther},
      {"", LineOther},
  };
  for (const Case& c : cases) EXPECT_EQ(LineKindOf(c.line), c.kind) << c.line;
}

TEST(HexNameTest, HexPairToByte) {
  EXPECT_EQ(HexPairToByte('4', 'A'), 0x4A);
  EXPECT_EQ(HexPairToByte('f', 'f'), 0xFF);
  EXPECT_EQ(HexPairToByte('F', 'e'), 0xFE);
  // A character that is not a hex digit counts as 0, so 'g','1' gives 0x01 and '1','\r' gives
  // 0x10.
  EXPECT_EQ(HexPairToByte('g', '1'), 0x01);
  EXPECT_EQ(HexPairToByte('1', '\r'), 0x10);
}

TEST(HexNameTest, DecodeHexName) {
  struct Case {
    std::string hex;
    std::string name;
  };
  // Each group of four digits is one character whose low byte is kept. For "0041004" the last
  // group "004" is one digit short and is read as "0040", which the table expects as '@'.
  const std::vector<Case> cases = {
      {"004A006F0065", "Joe"},
      {"004A006F0065\r", "Joe"},
      {"004a006f0065", "Joe"},
      {"0141", "A"},            // the high byte of a character is dropped
      {"00410", "A"},           // a lone digit starts a group with no low byte
      {"004100", "A"},          // a group of two digits gives 0: the name ends
      {"0041004", "A@"},        // a missing last digit counts as 0
      {"004100000042", "A"},    // the name ends at its first zero byte
      {"00zz0041", ""},         // non-digits count as 0
      {"00x10041", std::string("\x01") + "A"},
      {"", ""},
      {"0", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeHexName(c.hex), c.name) << c.hex;
    // The parse of a name line decodes the same.
    std::string name;
    bool ended = false;
    // The ended flag carries whether a zero byte has ended the name, which lets the parse of
    // several name lines stop adding after one.
    AppendHexName(c.hex, &name, &ended);
    EXPECT_EQ(name, c.name) << c.hex;
  }
  // Encoding a name and decoding it gives the name back unchanged.
  EXPECT_EQ(DecodeHexName(EncodeHexName("[SE]Bob")), "[SE]Bob");
}

class CharacterLinesTest : public ::testing::Test {
 protected:
  std::vector<std::pair<std::string, int>> TableOf(const LineTable& table) {
    std::vector<std::pair<std::string, int>> lines;
    // Copies the text and kind of each line, so two tables can be compared as plain values.
    for (uint32_t i = 0; i < table.Count(); ++i) lines.emplace_back(std::string(table.Text(i)), table.Kind(i));
    return lines;
  }

  test::TestEnv env_;
  ZTFileIO io_{env_};
  test::TempDir dir_;
  std::unique_ptr<RosterStore> store_ = MakeRosterStore();
};

TEST_F(CharacterLinesTest, ParseFillsTheParseTableAndReturnsTheName) {
  const std::string path = dir_.File("a.fl");
  // The helper writes the [Player] header and the name line before the given lines and one padding
  // line after them, which is why five lines give a table of eight.
  test::WriteCharacterFile(path, "[SE]Joe", {"house = 0.1, li_n_grp", "rep_group = li_n_grp", "money = 12",
                                             "cargo = 2695531911, 2", "ship_archetype = 3076647239"});
  EXPECT_EQ(ParseCharacterFile(io_, path).name, "[SE]Joe");
  auto lines = TableOf(io_.ParseTable());
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], std::make_pair(std::string("[Player]"), LineOther));
  EXPECT_EQ(lines[1], std::make_pair("name = " + EncodeHexName("[SE]Joe"), LineName));
  EXPECT_EQ(lines[2].second, LineHouse);
  EXPECT_EQ(lines[3].second, LineRepGroup);
  EXPECT_EQ(lines[4].second, LineMoney);
  EXPECT_EQ(lines[5].second, LineCargo1G);
  EXPECT_EQ(lines[6].second, LineShipArchetype);
  EXPECT_EQ(lines[7].second, LineOther);
}

TEST_F(CharacterLinesTest, UnreadableFilesGiveNoNameAndNoLines) {
  test::WriteBytes(dir_.File("short.fl"), test::CharacterFileBytes("Ann", {}, true, 2047));
  test::WriteBytes(dir_.File("noname.fl"), test::Scramble("[Player]\nmoney = 1\n" + std::string(2100, 'x')));
  // A good file is parsed first each time so the table is full, which shows that a missing or
  // short file empties it rather than leaving the last file's lines.
  for (const char* file : {"missing.fl", "short.fl"}) {
    test::WriteCharacterFile(dir_.File("good.fl"), "Good");
    ASSERT_EQ(ParseCharacterFile(io_, dir_.File("good.fl")).name, "Good");
    EXPECT_EQ(ParseCharacterFile(io_, dir_.File(file)).name, "") << file;
    EXPECT_EQ(io_.ParseTable().Count(), 0u) << file;
  }
  // A readable file with no name line gives an empty name yet still fills the table with its three
  // lines.
  EXPECT_EQ(ParseCharacterFile(io_, dir_.File("noname.fl")).name, "");
  EXPECT_EQ(io_.ParseTable().Count(), 3u);
}

TEST_F(CharacterLinesTest, NameLinesAreJoinedAndANameEndsAtItsFirstZero) {
  const std::string path = dir_.File("n.fl");
  test::WriteBytes(path, test::Scramble("name = 004100420\r\nname = 0043\r\n" + std::string(2100, 'x')));
  // The first line ends in a zero group: its later characters and the second
  // line's are not part of the name.
  EXPECT_EQ(ParseCharacterFile(io_, path).name, "AB");
  EXPECT_EQ(DecodeHexName("004100420\r"), "AB");
  test::WriteBytes(path, test::Scramble("name = 0041\r\nname = 0043\r\n" + std::string(2100, 'x')));
  // Without a zero group, the two name lines are joined: "A" then "C".
  EXPECT_EQ(ParseCharacterFile(io_, path).name, "AC");
  EXPECT_EQ(NameOfLines(io_.ParseTable()), "AC");
}

TEST_F(CharacterLinesTest, CommitTakesTheLinesWithLengthAndHash) {
  const std::string path = dir_.File("c.fl");
  const std::string bytes = test::WriteCharacterFile(path, "Cid", {"money = 1"});
  // The stale line shows that the commit replaces the slot's lines rather than adding to them.
  store_->Lines[7].Append("stale", LineOther);
  const ParsedCharacter parsed = ParseCharacterFile(io_, path);
  ASSERT_EQ(parsed.name, "Cid");
  const auto parsed_lines = TableOf(io_.ParseTable());
  CommitParsedLines(*store_, io_, 7, parsed.file);
  EXPECT_EQ(TableOf(store_->Lines[7]), parsed_lines);
  // The read record gets the byte length and hash of the file as written, which the update
  // compares to spot a file saved since this read.
  EXPECT_EQ(store_->PlayerFileRead[7].length, bytes.size());
  EXPECT_EQ(store_->PlayerFileRead[7].hash, HashFileBytes(bytes));
  EXPECT_FALSE(store_->PlayerFileRead[7].incomplete);
  EXPECT_TRUE(store_->PlayerFileRead[7].identity.Known());
  CommitParsedLines(*store_, io_, kMaxPlayers, parsed.file);  // beyond the table: ignored
}

TEST_F(CharacterLinesTest, ParseToSlotMatchesParsePlusCommit) {
  const std::string path = dir_.File("s.fl");
  const std::string bytes = test::WriteCharacterFile(path, "Sam", {"house = 1, a", "money = 7"}, false);
  store_->Lines[3].Append("stale", LineOther);
  EXPECT_EQ(ParseCharacterFileToSlot(*store_, io_, path, 3).name, "Sam");
  // The slot parse gives the same lines as a plain parse of the same file.
  ASSERT_EQ(ParseCharacterFile(io_, path).name, "Sam");
  EXPECT_EQ(TableOf(store_->Lines[3]), TableOf(io_.ParseTable()));
  EXPECT_EQ(store_->PlayerFileRead[3].length, bytes.size());
  EXPECT_EQ(store_->PlayerFileRead[3].hash, HashFileBytes(bytes));

  // A missing file empties the slot and zeroes the recorded length. A slot past the table gives an
  // empty name.
  EXPECT_EQ(ParseCharacterFileToSlot(*store_, io_, dir_.File("gone.fl"), 3).name, "");
  EXPECT_EQ(store_->Lines[3].Count(), 0u);
  EXPECT_EQ(store_->PlayerFileRead[3].length, 0u);
  EXPECT_EQ(ParseCharacterFileToSlot(*store_, io_, path, kMaxPlayers).name, "");
}

TEST_F(CharacterLinesTest, AFileOfMoreThan30000LinesFillsTheTableAndIsMarkedIncomplete) {
  for (uint32_t extra : {0u, 1u}) {
    // The name line plus kMaxLinesPerFile - 1 + extra plain lines makes kMaxLinesPerFile + extra
    // lines in all. At extra 0 the file just fits; at extra 1 the last line is dropped, and both
    // the commit and the slot parse mark the record incomplete.
    std::string text = "name = 0041\n";
    for (uint32_t i = 1; i < kMaxLinesPerFile + extra; ++i) text += "l\n";
    const std::string path = dir_.File("big.fl");
    test::WriteBytes(path, test::Scramble(text));
    const ParsedCharacter parsed = ParseCharacterFile(io_, path);
    EXPECT_EQ(parsed.name, "A");
    EXPECT_EQ(io_.ParseTable().Count(), kMaxLinesPerFile);
    CommitParsedLines(*store_, io_, 0, parsed.file);
    EXPECT_EQ(store_->Lines[0].Count(), kMaxLinesPerFile);
    EXPECT_EQ(store_->PlayerFileRead[0].incomplete, extra == 1);
    EXPECT_EQ(ParseCharacterFileToSlot(*store_, io_, path, 1).name, "A");
    EXPECT_EQ(store_->Lines[1].Count(), kMaxLinesPerFile);
    EXPECT_EQ(store_->PlayerFileRead[1].incomplete, extra == 1);
  }
}

TEST_F(CharacterLinesTest, ParsePlayerListFilesParsesEveryPlayersFile) {
  // Slot 1 names a missing file, so its stale line must be cleared while slots 0 and 2 are parsed.
  store_->NumPlayers = 3;
  store_->PlayerFile[0] = dir_.File("p0.fl");
  store_->PlayerFile[1] = dir_.File("missing.fl");
  store_->PlayerFile[2] = dir_.File("p2.fl");
  test::WriteCharacterFile(store_->PlayerFile[0], "Zero", {"money = 1"});
  test::WriteCharacterFile(store_->PlayerFile[2], "Two");
  store_->Lines[1].Append("stale", LineOther);
  ParsePlayerListFiles(*store_, io_);
  EXPECT_EQ(NameOfLines(store_->Lines[0]), "Zero");
  // The four lines are the header, the name line, the money line and the padding line.
  EXPECT_EQ(store_->Lines[0].Count(), 4u);
  EXPECT_EQ(store_->Lines[1].Count(), 0u);
  EXPECT_EQ(NameOfLines(store_->Lines[2]), "Two");
}

}  // namespace
}  // namespace rm
