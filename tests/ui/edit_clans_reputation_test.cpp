// The Edit Clans dialog's reputation controls: picking a faction, the "Set
// Faction Rep" and "Set All Reps" track bars and their scale.
#include <gtest/gtest.h>

#include "edit_clans_fixture.h"
#include "reputation_figures.h"

namespace rm::test {
namespace {

// Picking Liberty Police, faction 1, arms the editor, so each released position is stored into
// ClanRep[0][1] for the Admin clan shown at opening; kRepFigures supplies the position, stored
// value and shown text for each step.
TEST_F(EditClansTest, FactionRepTrackBarStoresTheScaleFigures) {
  auto d = Open();
  ASSERT_TRUE(d->SelectText(ids::kFactionsList, "Liberty Police"));
  EXPECT_TRUE(state().RepEditArmed);
  for (const RepFigure& c : kRepFigures) {
    ASSERT_TRUE(d->ReleaseTrackBar(ids::kFactionRepTrack, c.position));
    EXPECT_EQ(s.ClanRep[0][1], c.stored) << c.position;
    EXPECT_EQ(d->Text(ids::kRepText), c.shown) << c.position;
  }
  EXPECT_EQ(s.ClanRep[0][0], 0.25f) << "only the picked faction changes";
}

TEST_F(EditClansTest, PickingAFactionShowsItsStoredReputation) {
  s.ClanRep[0][3] = 0.5f;
  s.ClanRep[0][2] = 0.91f;
  auto d = Open();
  ASSERT_TRUE(d->SelectText(ids::kFactionsList, "Kusari Naval Forces"));
  EXPECT_EQ(state().EditFactionIndex, 3);
  EXPECT_EQ(d->Position(ids::kFactionRepTrack), 75);
  EXPECT_EQ(d->Text(ids::kRepText), "0.500000");
  // Releasing at 75 stores 0.49999997f, as the Set All Reps test asserts, so converting it back
  // lands just under 75.
  ASSERT_TRUE(d->ReleaseTrackBar(ids::kFactionRepTrack, 75));
  ASSERT_TRUE(d->SelectText(ids::kFactionsList, "Bretonia Armed Forces"));
  // The asserted figures fit position = 50 + 50 × reputation with any fraction dropped: 0.5 gives
  // 75, and 0.91 gives 95.5, shown as 95.
  EXPECT_EQ(d->Position(ids::kFactionRepTrack), 95);
  EXPECT_EQ(d->Text(ids::kRepText), "0.910000");
  ASSERT_TRUE(d->SelectText(ids::kFactionsList, "Kusari Naval Forces"));
  EXPECT_EQ(d->Position(ids::kFactionRepTrack), 74) << "the value stored from 75 shows one lower";
  EXPECT_EQ(d->Text(ids::kRepText), "0.500000");
}

// At opening nothing is armed: releasing at 80 updates the text to 0.6 but stores nothing until a
// faction is picked.
TEST_F(EditClansTest, FactionRepTrackBarWritesOnlyAfterAPick) {
  auto d = Open();
  ASSERT_TRUE(d->ReleaseTrackBar(ids::kFactionRepTrack, 80));
  EXPECT_EQ(d->Text(ids::kRepText), "0.600000");
  EXPECT_EQ(s.ClanRep[0][0], 0.25f);
  ASSERT_TRUE(d->SelectText(ids::kFactionsList, "Liberty Navy"));
  ASSERT_TRUE(d->Select(ids::kClanCombo, 1));
  EXPECT_FALSE(state().RepEditArmed) << "switching clans disarms it";
  EXPECT_EQ(d->Text(ids::kRepText), "0.910000") << "Night Hawks towards the faction last picked";
  // Disarmed by the clan switch, so Night Hawks keeps its 0.91.
  ASSERT_TRUE(d->ReleaseTrackBar(ids::kFactionRepTrack, 10));
  EXPECT_EQ(s.ClanRep[1][0], 0.91f);
}

// Picking Admins arms the single editor; a Yes from the fixture's yes/no responder then writes
// position 75's value to every faction of the edited clan and disarms, without moving the single
// track bar or its text.
TEST_F(EditClansTest, SetAllRepsAnsweredYesSetsEveryEntry) {
  auto d = Open();
  ASSERT_TRUE(d->SelectText(ids::kFactionsList, "Admins"));
  const std::string rep_text = d->Text(ids::kRepText);
  const int faction_position = d->Position(ids::kFactionRepTrack);
  AnswerYesNo(true);
  ASSERT_TRUE(d->ReleaseTrackBar(ids::kAllRepsTrack, 75));
  EXPECT_EQ(backend_.Opened().back(), kYesOrNoTemplate);
  for (float rep : s.ClanRep[0]) ASSERT_EQ(rep, 0.49999997f);
  EXPECT_EQ(s.ClanRep[1][0], 0.91f);
  EXPECT_FALSE(state().RepEditArmed);
  EXPECT_EQ(d->Text(ids::kRepText), rep_text) << "the single reputation controls stay";
  EXPECT_EQ(d->Position(ids::kFactionRepTrack), faction_position);
}

// With No, the store is untouched and the single editor stays armed.
TEST_F(EditClansTest, SetAllRepsAnsweredNoChangesNothing) {
  auto d = Open();
  ASSERT_TRUE(d->SelectText(ids::kFactionsList, "Admins"));
  const auto before = s.ClanRep;
  AnswerYesNo(false);
  ASSERT_TRUE(d->ReleaseTrackBar(ids::kAllRepsTrack, 20));
  EXPECT_EQ(s.ClanRep, before);
  EXPECT_EQ(d->Position(ids::kAllRepsTrack), 20) << "the track bar stays where it was let go";
  EXPECT_TRUE(state().RepEditArmed);
  EXPECT_EQ(backend_.Abandoned(), 0);
}

// With two factions named alike, the sorted list holds both, and each list position maps to its
// own faction index: position 3 is faction 4, whose -0.5 shows, and position 2 is faction 0.
TEST_F(EditClansTest, FactionsOfTheSameDisplayNameArePickedApart) {
  s.FactionName[4] = "Liberty Navy";  // two factions show as "Liberty Navy"
  s.ClanRep[0][4] = -0.5f;
  auto d = Open();
  EXPECT_EQ(d->Entries(ids::kFactionsList),
            (Strings{"Bretonia Armed Forces", "Kusari Naval Forces", "Liberty Navy", "Liberty Navy", "Liberty Police"}));
  ASSERT_TRUE(d->Select(ids::kFactionsList, 3));
  EXPECT_EQ(state().EditFactionIndex, 4);
  EXPECT_EQ(d->Text(ids::kRepText), "-0.500000");
  ASSERT_TRUE(d->Select(ids::kFactionsList, 2));
  EXPECT_EQ(state().EditFactionIndex, 0);
  // The clan's main faction is found by nickname, not by the shared name.
  EXPECT_EQ(state().EditMainFaction, 4u);
  ASSERT_TRUE(d->Click(ids::kUpdateInfo));
  EXPECT_EQ(s.ClanMainFaction[0], "ss_adm_grp");
}

}  // namespace
}  // namespace rm::test
