/*
 * Tests edits to the clan table on a store of three clans, index 0 being the default clan
 * Freelancer, and four players. Renaming and removing also rewrite players whose clan field holds
 * the old name, but leave them when another clan keeps that name, and never move members of the
 * default clan. Adding and cloning write every column of the new row and refuse once kMaxClans is
 * reached.
 */
#include "operations/clan_edits.h"

#include <gtest/gtest.h>

namespace rm {
namespace {

class ClanEditsTest : public ::testing::Test {
 protected:
  // Players 0 to 3 are Ann, Bob, Cid and Dee; the tests index them by these positions.
  void SetUp() override {
    AddClan(s, "Freelancer", "[DefaultClan]", "ss_neu_grp");
    AddClan(s, "Night Hawks", "[NH]", "li_n_grp");
    AddClan(s, "Copper Guild", "=CG=", "ss_trd_grp");
    AddPlayer("[NH]Ann", "Night Hawks", StatusValidated);
    AddPlayer("[NH]Bob", "Night Hawks", StatusPending);
    AddPlayer("Cid", "Freelancer", StatusValidated);
    AddPlayer("=CG=Dee", "Copper Guild", StatusValidated);
  }
  void AddPlayer(const std::string& name, const std::string& clan, uint32_t status) {
    // The post-increment hands the new player the next free slot before the count grows.
    s.InitPlayerSlot(s.NumPlayers++, name, "", clan, status);
  }
  std::unique_ptr<RosterStore> store_ = MakeRosterStore();
  RosterStore& s = *store_;
};

TEST_F(ClanEditsTest, NamesAndTagsThatTheRosterFilesCannotHold) {
  struct Case {
    const char* text;
    bool name_ok, tag_ok;
  } cases[] = {
      {"Night Hawks", true, true}, {"[NH]", true, true}, {"", true, true},
      {"Hawks, Night", false, false}, {"Hawks;Night", false, true}, {"Two\nLines", false, false},
      {"Cr\r", false, false},
  };
  // A comma or line break rejects both name and tag, a semicolon only the name, and empty text
  // passes.
  for (const Case& c : cases) {
    EXPECT_EQ(ClanNameProblem(c.text).empty(), c.name_ok) << c.text;
    EXPECT_EQ(ClanTagProblem(c.text).empty(), c.tag_ok) << c.text;
  }
}

TEST_F(ClanEditsTest, RenamingCarriesTheMembers) {
  RenameClan(s, 1, "Day Hawks");
  EXPECT_EQ(s.ClanName[1], "Day Hawks");
  EXPECT_EQ(s.PlayerClan[0], "Day Hawks");
  EXPECT_EQ(s.PlayerClan[1], "Day Hawks");
  // Bob stays pending: a rename moves the clan name, not the status.
  EXPECT_EQ(s.PlayerStatus[1], StatusPending);
  EXPECT_EQ(s.PlayerClan[3], "Copper Guild");
}

TEST_F(ClanEditsTest, RenamingLeavesMembersWhenTheOldNameStaysInUse) {
  AddClan(s, "Night Hawks", "[NH2]", "li_n_grp");  // a second clan of that name
  RenameClan(s, 1, "Day Hawks");
  EXPECT_EQ(s.PlayerClan[0], "Night Hawks");
  // The default clan's players belong to no clan: they stay where they are.
  RenameClan(s, 0, "Traders");
  EXPECT_EQ(s.ClanName[0], "Traders");
  EXPECT_EQ(s.PlayerClan[2], "Freelancer");
}

TEST_F(ClanEditsTest, AddAndCloneFillTheWholeRowUpToTheCapacity) {
  // Leave stale values in the row that the next clan takes.
  s.ClanFlags[3] = 7;
  s.ClanRep[3].fill(0.25f);
  s.ClanFlags[1] = 5;
  s.ClanRep[1][199] = -0.5f;
  EXPECT_EQ(AddClan(s, "New", "[N]", "li_n_grp"), 3u);
  EXPECT_EQ(s.ClanFlags[3], 0u);
  for (float rep : s.ClanRep[3]) EXPECT_EQ(rep, 0.0f);
  // The clone copies faction, flags and clan 1's whole rep row, the -0.5 at index 199 included.
  EXPECT_EQ(CloneClan(s, 1, "Copy", "[C]"), 4u);
  EXPECT_EQ(s.ClanName[4], "Copy");
  EXPECT_EQ(s.ClanTag[4], "[C]");
  EXPECT_EQ(s.ClanMainFaction[4], "li_n_grp");
  EXPECT_EQ(s.ClanFlags[4], 5u);
  EXPECT_EQ(s.ClanRep[4], s.ClanRep[1]);
  // Index 9 is past NumClans, so nothing is written.
  EXPECT_EQ(CloneClan(s, 9, "X", "[X]"), NotFound) << "no such source";
  while (s.NumClans < kMaxClans) AddClan(s, "More", "[M]", "li_n_grp");
  EXPECT_EQ(AddClan(s, "Too many", "[T]", "li_n_grp"), NotFound);
  EXPECT_EQ(CloneClan(s, 1, "Too many", "[T]"), NotFound);
  EXPECT_EQ(s.NumClans, kMaxClans);
}

TEST_F(ClanEditsTest, RemovingMovesLaterClansDownAndReleasesMembers) {
  s.ClanFlags[2] = 6;
  s.ClanRep[2][150] = 0.75f;
  // Clan 2 shifts into row 1 with all its columns; Ann and pending Bob go to the default clan as
  // validated.
  ASSERT_TRUE(RemoveClan(s, 1));
  EXPECT_EQ(s.NumClans, 2u);
  EXPECT_EQ(s.ClanName[1], "Copper Guild");
  EXPECT_EQ(s.ClanTag[1], "=CG=");
  EXPECT_EQ(s.ClanMainFaction[1], "ss_trd_grp");
  EXPECT_EQ(s.ClanFlags[1], 6u);
  EXPECT_EQ(s.ClanRep[1][150], 0.75f);
  for (uint32_t p : {0u, 1u}) {
    EXPECT_EQ(s.PlayerClan[p], "Freelancer");
    EXPECT_EQ(s.PlayerStatus[p], StatusValidated);
  }
  EXPECT_EQ(s.PlayerClan[3], "Copper Guild");
}

TEST_F(ClanEditsTest, RemovingIsRefusedForTheOnlyClanOrNoClan) {
  // Index 3 equals NumClans and is refused.
  EXPECT_FALSE(RemoveClan(s, 3));
  ASSERT_TRUE(RemoveClan(s, 2));  // the last clan: nothing to move
  ASSERT_TRUE(RemoveClan(s, 1));
  // Clan 0 is the last one left; Dee has already been released to Freelancer.
  EXPECT_FALSE(RemoveClan(s, 0));
  EXPECT_EQ(s.NumClans, 1u);
  EXPECT_EQ(s.PlayerClan[3], "Freelancer");
}

TEST_F(ClanEditsTest, RemovingKeepsMembersOfAnotherClanOfTheSameName) {
  AddClan(s, "Night Hawks", "[NH2]", "li_n_grp");
  // Another Night Hawks remains, so its members keep the name and Bob stays pending.
  ASSERT_TRUE(RemoveClan(s, 1));
  EXPECT_EQ(s.PlayerClan[0], "Night Hawks");
  EXPECT_EQ(s.PlayerStatus[1], StatusPending);
}

}  // namespace
}  // namespace rm
