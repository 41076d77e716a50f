/*
 * Tests the lookup and removal helpers of QUIL_HelperFuncs on a RosterStore filled by hand, along
 * with the store's own slot operations. Lookups return an index or NotFound. Removals compact the
 * player table and keep the order of the players that stay. AddPlayer gives each player a line
 * table whose first line names it, so Names() shows whether a player's line table moved with it.
 * Removal is checked three ways: by name, by the SeenInScan flag, and by a save file that no
 * longer exists.
 */
#include "core/quil_helper_funcs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/fault_injecting_env.h"
#include "streams/flag_bits.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace rm {
namespace {

// Members are initialized in declaration order, so store_ and io_ exist before helpers_ takes
// references to them.
class QuilHelperFuncsTest : public ::testing::Test {
 protected:
  // Adds a player with one line in its line table that names it, so that tests
  // can see which line table moved where.
  void AddPlayer(const std::string& name, const std::string& file = "") {
    // Takes the next slot by raising NumPlayers before filling it, so the count alone marks which
    // slots are in use.
    uint32_t p = store_->NumPlayers++;
    store_->InitPlayerSlot(p, name, file, "Freelancer", StatusValidated);
    store_->Lines[p].Append("line of " + name, 0);
  }
  std::string Names() const {
    std::string names;
    // Prints each player as name followed by its first line in brackets, e.g. "B(line of B) ",
    // with a trailing space after every entry.
    for (uint32_t p = 0; p < store_->NumPlayers; ++p) {
      names += store_->PlayerName[p] + "(" + std::string(store_->Lines[p].Text(0)) + ") ";
    }
    return names;
  }

  test::TestEnv env_;
  ZTFileIO io_{env_};
  std::unique_ptr<RosterStore> store_ = MakeRosterStore();
  QUIL_HelperFuncs helpers_{*store_, io_};
  test::TempDir dir_;
};

TEST_F(QuilHelperFuncsTest, LookupsOnEmptyTablesFindNothing) {
  EXPECT_EQ(helpers_.FindClan("Admin"), NotFound);
  EXPECT_EQ(helpers_.FindFactionByNick("li_n_grp"), NotFound);
  EXPECT_EQ(helpers_.FindFactionByName("Liberty Navy"), NotFound);
  EXPECT_EQ(helpers_.FindPlayer("Bob"), NotFound);
  EXPECT_EQ(helpers_.FactionNameOf("li_n_grp"), "");
  EXPECT_EQ(NotFound, 999999u);
}

TEST_F(QuilHelperFuncsTest, LookupsAreExactFirstMatchesWithinTheCount) {
  store_->NumClans = 2;
  store_->ClanName[0] = "Same";
  store_->ClanName[1] = "Same";
  // Slot 2 holds a name but lies past NumClans, so a lookup that stops at the count must not find
  // it.
  store_->ClanName[2] = "Stale";  // beyond the count
  EXPECT_EQ(helpers_.FindClan("Same"), 0u);
  // Matching is exact, so a name that differs only in case is not found.
  EXPECT_EQ(helpers_.FindClan("same"), NotFound);
  EXPECT_EQ(helpers_.FindClan("Stale"), NotFound);

  store_->NumFactions = 2;
  store_->FactionNick[0] = "li_n_grp";
  store_->FactionName[0] = "Liberty Navy";
  store_->FactionNick[1] = "br_n_grp";
  store_->FactionName[1] = "Bretonia";
  EXPECT_EQ(helpers_.FactionNameOf("br_n_grp"), "Bretonia");
  EXPECT_EQ(helpers_.FindFactionByName("Bretonia"), 1u);
  EXPECT_EQ(helpers_.FindFactionByNick("li_n_grp"), 0u);
}

TEST_F(QuilHelperFuncsTest, RemovePlayerKeepsOrderAndMovesLineTables) {
  AddPlayer("A");
  AddPlayer("B");
  AddPlayer("C");
  helpers_.RemovePlayer("A");
  EXPECT_EQ(Names(), "B(line of B) C(line of C) ");
  helpers_.RemovePlayer("C");  // the last one: only the count changes
  EXPECT_EQ(Names(), "B(line of B) ");
  helpers_.RemovePlayer("nobody");
  EXPECT_EQ(store_->NumPlayers, 1u);
  helpers_.RemovePlayer("B");
  EXPECT_EQ(store_->NumPlayers, 0u);
  helpers_.RemovePlayer("B");
  EXPECT_EQ(store_->NumPlayers, 0u);
}

TEST_F(QuilHelperFuncsTest, RemoveUnseenPlayersKeepsSeenAndNamelessPlayers) {
  AddPlayer("A");
  AddPlayer("");
  AddPlayer("B");
  // Only slot 2 (B) is flagged as seen. A goes, while the nameless player stays even though it was
  // not seen.
  SetFlagBit(store_->PlayerScanFlags[2], SeenInScan);
  helpers_.RemoveUnseenPlayers();
  EXPECT_EQ(Names(), "(line of ) B(line of B) ");
}

// Two players of the same name (from an old or hand-edited PlyrList.bin): the one
// that was seen stays, the unseen one goes.
TEST_F(QuilHelperFuncsTest, RemoveUnseenPlayersRemovesByPositionNotByName) {
  // Only the line tables tell the twins apart. In each half only the flagged position survives,
  // which shows removal works on slots, not on names.
  AddPlayer("Twin");
  AddPlayer("Twin");
  store_->Lines[1].Clear();
  store_->Lines[1].Append("second twin", 0);
  SetFlagBit(store_->PlayerScanFlags[0], SeenInScan);
  helpers_.RemoveUnseenPlayers();
  EXPECT_EQ(Names(), "Twin(line of Twin) ");

  // Zeroing the count empties the table without clearing the slots; AddPlayer's InitPlayerSlot
  // resets each slot it reuses.
  store_->NumPlayers = 0;
  AddPlayer("Twin");
  AddPlayer("Twin");
  store_->Lines[1].Clear();
  store_->Lines[1].Append("second twin", 0);
  SetFlagBit(store_->PlayerScanFlags[1], SeenInScan);
  helpers_.RemoveUnseenPlayers();
  EXPECT_EQ(Names(), "Twin(second twin) ");
}

TEST_F(QuilHelperFuncsTest, RemoveMissingPlayersChecksEachFile) {
  std::string present = dir_.File("present.fl");
  test::WriteBytes(present, "x");
  AddPlayer("Gone", dir_.File("gone.fl"));
  AddPlayer("Here", present);
  // NoPath has no file to check and is kept. Of the two Twins, only the one whose file is gone is
  // removed, as PlayerFile[2] shows.
  AddPlayer("NoPath", "");
  AddPlayer("Twin", dir_.File("gone-too.fl"));
  AddPlayer("Twin", present);
  helpers_.RemoveMissingPlayers();
  ASSERT_EQ(store_->NumPlayers, 3u);
  EXPECT_EQ(store_->PlayerName[0], "Here");
  EXPECT_EQ(store_->PlayerName[1], "NoPath");
  EXPECT_EQ(store_->PlayerName[2], "Twin");
  EXPECT_EQ(store_->PlayerFile[2], present);
}

TEST_F(QuilHelperFuncsTest, PlayerSlotsMoveAndResetWithEveryField) {
  AddPlayer("Ann", "/a.fl");
  AddPlayer("Bob", "/b.fl");
  RosterStore& s = *store_;
  // Gives Bob's slot values beyond its name and file, so the move can be seen to carry every
  // field.
  s.PlayerFileRead[1].hash = 42;
  s.PlayerFileSeen[1] = SaveFileSeen::kInOtherFile;
  s.PlayerScanFlags[1] = 1;
  s.MovePlayerSlot(1, 0);
  EXPECT_EQ(s.PlayerName[0], "Bob");
  EXPECT_EQ(s.PlayerFile[0], "/b.fl");
  EXPECT_EQ(s.Lines[0].Text(0), "line of Bob");
  EXPECT_EQ(s.PlayerFileRead[0].hash, 42u);
  EXPECT_EQ(s.PlayerFileSeen[0], SaveFileSeen::kInOtherFile);
  EXPECT_EQ(s.PlayerScanFlags[0], 1u);
  EXPECT_EQ(s.PlayerName[1], "Ann");  // the slots traded places

  // A new player in a used slot keeps nothing of the player before.
  s.InitPlayerSlot(0, "Cid", "/c.fl", "Hawks", StatusPending);
  EXPECT_EQ(s.PlayerName[0], "Cid");
  EXPECT_EQ(s.PlayerClan[0], "Hawks");
  EXPECT_EQ(s.PlayerStatus[0], StatusPending);
  EXPECT_TRUE(s.Lines[0].Empty());
  EXPECT_EQ(s.PlayerFileRead[0].hash, 0u);
  EXPECT_EQ(s.PlayerFileSeen[0], SaveFileSeen::kNotMet);
  EXPECT_EQ(s.PlayerScanFlags[0], 0u);

  s.ResetPlayerSlot(1);
  EXPECT_TRUE(s.PlayerName[1].empty());
  EXPECT_TRUE(s.Lines[1].Empty());
}

TEST_F(QuilHelperFuncsTest, RemoveMissingPlayersKeepsPlayersWithoutANameOrPath) {
  // A nameless player is kept even though its file does not exist, so the name check comes before
  // the file check.
  AddPlayer("", dir_.File("gone-nameless.fl"));  // a file that does not exist
  AddPlayer("Pathless", "");
  AddPlayer("Gone", dir_.File("gone.fl"));
  helpers_.RemoveMissingPlayers();
  EXPECT_EQ(Names(), "(line of ) Pathless(line of Pathless) ");
}

}  // namespace
}  // namespace rm
