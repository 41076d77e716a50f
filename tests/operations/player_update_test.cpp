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
