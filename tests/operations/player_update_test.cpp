#include "operations/player_update.h"

#include <algorithm>

#include "operations/clan_membership.h"
#include "operations/server_scan.h"
#include "tests/operations/operations_fixture.h"

namespace rm::test {
namespace {

class PlayerUpdateTest : public OperationsTest {
 protected:
  bool FileHasLine(const std::string& path, const std::string& line) {
    std::vector<std::string> lines = ReadCharacterLines(path);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
};

TEST_F(PlayerUpdateTest, AnEmptyRosterDoesNothing) {
  UpdateSummary summary = RunPlayerUpdateCommand(context_);
  EXPECT_FALSE(summary.ran);
  EXPECT_TRUE(window_.statuses.empty());
}

TEST_F(PlayerUpdateTest, EveryPlayerIsWrittenWithItsClansStanding) {
  std::string bob = AddCharacter("acct", "bob.fl", "[NH]Bob");
  std::string amy = AddCharacter("acct", "amy.fl", "Amy");
  ScanServer(context_);
  MatchClans(*store_);
  ValidateSelected(context_, "[NH]Bob", 0);
  UpdateSummary summary = RunPlayerUpdateCommand(context_);
  EXPECT_TRUE(summary.completed);
  EXPECT_EQ(summary.written, 2u);
  EXPECT_TRUE(FileHasLine(bob, "house = 0.500000, li_n_grp"));
  EXPECT_TRUE(FileHasLine(bob, "rep_group = li_n_grp"));
  EXPECT_TRUE(FileHasLine(amy, "rep_group = ss_neu_grp"));
  EXPECT_EQ(window_.statuses.front(), "Updating player files, please wait...");
  EXPECT_EQ(window_.statuses.back(), "Player Update Complete");
  EXPECT_EQ(env_.sleeps, (std::vector<uint32_t>{50, 50, 50, 50}));  // no pauses between players
}

TEST_F(PlayerUpdateTest, EveryFileLeftAloneIsNamedWithItsOwnReason) {
  AddCharacter("acct", "amy.fl", "Amy");
  const std::string bob = server_.AddCharacter("acct", "bob.fl", "Bob", {"money = 1"});  // no house line
  const std::string cid = AddCharacter("acct", "cid.fl", "Cid");
  const std::string dee = AddCharacter("acct", "dee.fl", "Dee");
  ScanServer(context_);
  MatchClans(*store_);
  // Cid's clan has gone from the clan table; Dee's file has become read-only.
  store_->PlayerClan[Find("Cid")] = "Gone";
  store_->PlayerStatus[Find("Cid")] = StatusValidated;
  env_.fail_open = [&dee](const std::string& path, FileMode mode) { return path == dee && mode != FileMode::kRead; };
  UpdateSummary summary = RunPlayerUpdateCommand(context_);
  EXPECT_EQ(summary.written, 1u);
  EXPECT_EQ(summary.left_alone, 2u);
  EXPECT_EQ(summary.failed, 1u);
  ASSERT_EQ(summary.not_updated.size(), 3u);
  EXPECT_EQ(summary.not_updated[0].path, bob);
  EXPECT_EQ(summary.not_updated[0].result, UpdateResult::kNoHouseLine);
  EXPECT_EQ(summary.not_updated[1].path, cid);
  EXPECT_EQ(summary.not_updated[1].result, UpdateResult::kUnknownClan);
  EXPECT_EQ(summary.not_updated[2].path, dee);
  EXPECT_EQ(summary.not_updated[2].result, UpdateResult::kWriteFailed);
  EXPECT_EQ(summary.not_updated[2].status.code(), Status::Code::kAccessDenied);
  // The window is told of each, with the reason.
  ASSERT_EQ(window_.problems.size(), 3u);
  EXPECT_EQ(window_.problems[0], bob + ": not updated: it has no \"house = \" line");
  EXPECT_EQ(window_.problems[2], dee + ": not updated: it could not be written (Permission denied)");
}

TEST_F(PlayerUpdateTest, OnlyFilesTheScanMetInTheirOwnPlayersNameAreWritten) {
  const std::string amy = AddCharacter("acct", "amy.fl", "Amy");
  ScanServer(context_);
  // A player whose character the scan met in another file, and one the scan
  // did not meet at all (added by hand after it).
  const uint32_t p = store_->NumPlayers++;
  store_->InitPlayerSlot(p, "Ghost", amy, "Freelancer", StatusValidated);
  store_->Lines[p].Append("house = 0.1, li_n_grp", 2);
  store_->PlayerFileSeen[Find("Amy")] = SaveFileSeen::kInOtherFile;
  UpdateSummary summary = RunPlayerUpdateCommand(context_);
  EXPECT_EQ(summary.written, 0u);
  ASSERT_EQ(summary.not_updated.size(), 2u);
  EXPECT_EQ(summary.not_updated[0].result, UpdateResult::kOtherCharacter);
  EXPECT_EQ(summary.not_updated[1].result, UpdateResult::kNotMetByScan);
}

TEST_F(PlayerUpdateTest, ALeftoverStopEndsTheRunAfterTheFirstPlayer) {
  std::string amy = AddCharacter("acct", "amy.fl", "Amy");
  std::string bob = AddCharacter("acct", "bob.fl", "Bob");
  ScanServer(context_);
  MatchClans(*store_);
  store_->StopRequested = true;
  UpdateSummary summary = RunPlayerUpdate(context_);
  EXPECT_EQ(summary.written, 1u);
  EXPECT_FALSE(summary.completed);
  EXPECT_NE(window_.statuses.back(), "Player Update Complete");
  EXPECT_FALSE(FileHasLine(bob, "rep_group = ss_neu_grp"));
  EXPECT_TRUE(RunPlayerUpdateCommand(context_).completed);  // the button clears the flag
  EXPECT_TRUE(FileHasLine(bob, "rep_group = ss_neu_grp"));
}

TEST_F(PlayerUpdateTest, ExitAutomaticModeOutsideTheModeStillSaves) {
  AddCharacter("acct", "amy.fl", "Amy");
  ScanServer(context_);
  store_->AutoValidate = 1;
  EXPECT_TRUE(ExitAutomaticMode(context_));
  EXPECT_TRUE(store_->StopRequested);
  EXPECT_EQ(store_->AutoValidate, 0u);
  EXPECT_TRUE(Exists(store_->PlayerListPath));
}

// End to end: a new tagged character is a validated member after the first cycle
// and its file carries the clan's lines.
TEST_F(PlayerUpdateTest, AutomaticModeMakesNewTaggedCharactersMembers) {
  std::string bob = AddCharacter("acct", "bob.fl", "[nh]Bob");
  std::string amy = AddCharacter("acct", "amy.fl", "Amy");
  EXPECT_EQ(StartAutomaticMode(context_, 1), 1u);
  uint32_t p = Find("[nh]Bob");
  ASSERT_NE(p, NotFound);
  EXPECT_EQ(store_->PlayerClan[p], "Hawks");
  EXPECT_EQ(store_->PlayerStatus[p], StatusValidated);
  EXPECT_TRUE(FileHasLine(bob, "house = 0.500000, li_n_grp"));
  EXPECT_TRUE(FileHasLine(bob, "house = 0.500000, ss_neu_grp"));
  EXPECT_TRUE(FileHasLine(bob, "rep_group = li_n_grp"));
  EXPECT_FALSE(FileHasLine(bob, "rep_group = fc_x_grp"));
  EXPECT_EQ(env_.priorities, (std::vector<ProcessPriority>{ProcessPriority::kIdle, ProcessPriority::kNormal}));
  EXPECT_EQ(store_->PlayerDelayMs, 0u);
  EXPECT_EQ(store_->AutoValidate, 1u);  // only Exit Automatic Mode clears it
  // Scan pauses (15 per folder, 150 per file), the two notices and 3 ms per
  // player in the logging and update runs.
  EXPECT_EQ(std::count(env_.sleeps.begin(), env_.sleeps.end(), 150u), 2);
  EXPECT_EQ(std::count(env_.sleeps.begin(), env_.sleeps.end(), 3u), 4);
}

TEST_F(PlayerUpdateTest, CommandsRunInThePauseBetweenCycles) {
  AddCharacter("acct", "amy.fl", "Amy");
  // Three pumps in the scan (one folder, one file... and the pause): validate by
  // hand during the pause, then exit at the next step.
  int pumps_in_scan = 2;
  for (int i = 0; i < pumps_in_scan; ++i) env_.queue.push_back({});
  env_.queue.push_back({QueueMessage::kDispatched, [this] { store_->BankCrc = 99; }});
  env_.queue.push_back({QueueMessage::kDispatched, [this] { ExitAutomaticMode(context_); }});
  EXPECT_EQ(StartAutomaticMode(context_), 1u);
  EXPECT_EQ(store_->BankCrc, 99u);
  EXPECT_EQ(store_->AutoValidate, 0u);
  EXPECT_EQ(std::count(env_.sleeps.begin(), env_.sleeps.end(), 50u), 4 + 4 + 1);  // notices, one pause step
  EXPECT_TRUE(Exists(store_->PlayerListPath));
}

TEST_F(PlayerUpdateTest, ExitingDuringTheScanEndsTheCycleBeforeAnythingElse) {
  const std::string bob = AddCharacter("acct", "bob.fl", "[NH]Bob");
  const std::string before = ReadBytes(bob);
  // "Exit Automatic Mode" arrives with the folder's message, in the first scan.
  env_.queue.push_back({QueueMessage::kDispatched, [this] { ExitAutomaticMode(context_); }});
  EXPECT_EQ(StartAutomaticMode(context_), 1u);
  EXPECT_TRUE(ReadBytes(bob) == before) << "the cycle went on after its scan and wrote a save file";
  // No membership pass and no list refresh after the scan: only the one of
  // "Exit Automatic Mode".
  EXPECT_EQ(window_.refreshes, 1);
  EXPECT_FALSE(Exists(store_->ProgramFolder + "PlyrLogs   0.log"));
}

TEST_F(PlayerUpdateTest, CyclesArePausedByTwentyStepsOfFiftyMilliseconds) {
  AddCharacter("acct", "amy.fl", "Amy");
  const int pumps_before = env_.pumps;
  EXPECT_EQ(StartAutomaticMode(context_, 2), 2u);
  // Two cycles: two notices each (logging and update, four waits of 50 ms
  // each), and one pause of twenty waits between them, each after a message.
  EXPECT_EQ(std::count(env_.sleeps.begin(), env_.sleeps.end(), 50u), 4 + 4 + 20 + 4 + 4);
  // Messages: per cycle one for the folder and one for the file, and the
  // pause's twenty.
  EXPECT_EQ(env_.pumps - pumps_before, 2 + 20 + 2);
}

TEST_F(PlayerUpdateTest, ASecondAutomaticModeFromAHandlerIsIgnored) {
  AddCharacter("acct", "amy.fl", "Amy");
  uint32_t nested = 99;
  env_.queue.push_back({QueueMessage::kDispatched, [&] { nested = StartAutomaticMode(context_); }});
  env_.queue.push_back({QueueMessage::kClose, nullptr});
  StartAutomaticMode(context_);
  EXPECT_EQ(nested, 0u);
}

}  // namespace
}  // namespace rm::test
