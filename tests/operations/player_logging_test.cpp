#include "operations/player_logging.h"

#include "operations/server_scan.h"
#include "tests/operations/operations_fixture.h"

namespace rm::test {
namespace {

using PlayerLoggingTest = OperationsTest;

TEST_F(PlayerLoggingTest, LogsPlayersWhoseFileNameDiffers) {
  AddCharacter("acct", "a.fl", "Bob");
  AddCharacter("acct", "b.fl", "Bob");
  server_.AddCharacter("acct", "c.fl", "", {"money = 5"});  // a name line that decodes to nothing
  ScanServer(context_);
  ASSERT_EQ(store_->NumPlayers, 2u);  // the nameless file is skipped by the scan
  // A player whose line table has no name line.
  store_->PlayerName[2] = "Hand";
  store_->PlayerFile[2] = "/x";
  store_->Lines[2].Clear();
  store_->Lines[2].Append("money = 1", 3);
  store_->NumPlayers = 3;
  EXPECT_EQ(LogPlayers(context_), 2u);
  std::string log = ReadBytes(store_->ProgramFolder + "PlyrLogs   0.log");
  EXPECT_EQ(log, "1 -> Bob - Bob.\r\n2 ->  - Hand\r\n");
  EXPECT_EQ(window_.statuses.back(), "Player Logging Complete");
  EXPECT_TRUE(io_.LogLines().empty());
}

TEST_F(PlayerLoggingTest, NoDifferenceWritesNoFile) {
  AddCharacter("acct", "a.fl", "Amy");
  ScanServer(context_);
  EXPECT_EQ(LogPlayers(context_), 0u);
  EXPECT_FALSE(Exists(store_->ProgramFolder + "PlyrLogs   0.log"));
  EXPECT_EQ(window_.statuses.back(), "Player Logging Complete");
}

TEST_F(PlayerLoggingTest, CraftedNamesCannotForgeLogLines) {
  // Two characters of one crafted name: the second is made unique, so it is
  // logged, with both names as the roster stores them.
  AddCharacter("acct", "a.fl", std::string("X\r\n9 -> y - z", 13));
  AddCharacter("acct", "b.fl", std::string("X\r\n9 -> y - z", 13));
  ScanServer(context_);
  EXPECT_EQ(LogPlayers(context_), 1u);
  EXPECT_EQ(ReadBytes(store_->ProgramFolder + "PlyrLogs   0.log"), "1 -> X__9 -> y - z - X__9 -> y - z.\r\n");
}

TEST_F(PlayerLoggingTest, ANameThatDiffersOnlyByUnsafeBytesIsNoDifference) {
  // The roster stores ";" and control bytes as "_"; the file keeps them. That is
  // the same name, and logging it would write a new log file in every cycle.
  for (const std::string& name : {std::string("Semi;colon"), std::string("Tab\tbed"), std::string("Del\x7f")}) {
    AddCharacter("acct", "c" + std::to_string(name.size()) + ".fl", name);
  }
  ScanServer(context_);
  ASSERT_EQ(store_->NumPlayers, 3u);
  EXPECT_EQ(LogPlayers(context_), 0u);
  EXPECT_FALSE(Exists(store_->ProgramFolder + "PlyrLogs   0.log"));
}

TEST_F(PlayerLoggingTest, LogNamesTakeTheFirstFreeNumber) {
  std::string base = store_->ProgramFolder + "PlyrLogs";
  EXPECT_EQ(NextLogName(io_, base), base + "   0");
  WriteBytes(base + "   0.log", "x");
  WriteBytes(base + "   1.log", "x");
  EXPECT_EQ(NextLogName(io_, base), base + "   2");
  std::filesystem::remove(base + "   0.log");
  EXPECT_EQ(NextLogName(io_, base), base + "   0");

  ClearLogLines(io_);
  EXPECT_FALSE(AddLogLine(io_, ""));
  EXPECT_FALSE(SaveLogLines(io_, base + "x", COMPRESS_NONE));
  EXPECT_TRUE(AddLogLine(io_, "a"));
  EXPECT_TRUE(AddLogLine(io_, "b"));
  EXPECT_TRUE(SaveNextLog(io_, base, COMPRESS_NONE));
  EXPECT_EQ(ReadBytes(base + "   0.log"), "a\r\nb\r\n");
  EXPECT_TRUE(io_.LogLines().empty());
}

TEST_F(PlayerLoggingTest, AStopEndsTheRunWithoutAFile) {
  AddCharacter("acct", "a.fl", "Bob");
  AddCharacter("acct", "b.fl", "Bob");
  ScanServer(context_);
  store_->StopRequested = true;
  LogPlayers(context_);
  EXPECT_FALSE(Exists(store_->ProgramFolder + "PlyrLogs   0.log"));
  EXPECT_NE(window_.statuses.back(), "Player Logging Complete");
}

}  // namespace
}  // namespace rm::test
