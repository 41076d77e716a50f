// The Edit Clans dialog: opening, switching and renaming clans, main faction,
// adding, cloning, removing, and the hidden flag boxes.
#include <gtest/gtest.h>

#include "edit_clans_fixture.h"

namespace rm::test {
namespace {

// Opening fills the clan combo in table order and shows clan 0; both track bars start at 50, the
// 0.0 point. The factions list, filled only by the first paint, comes out alphabetical, unlike the
// main-faction combo, which follows the faction table.
TEST_F(EditClansTest, OpeningShowsTheFirstClanAndTheFirstPaintFillsTheFactionLists) {
  auto d = Open();
  EXPECT_EQ(d->Entries(ids::kClanCombo), (Strings{"Admin", "Night Hawks", "Copper Guild"}));
  EXPECT_EQ(d->Selected(ids::kClanCombo), 0);
  EXPECT_EQ(d->Text(ids::kClanCombo), "Admin");
  EXPECT_EQ(d->Text(ids::kTag), "[SE]");
  EXPECT_EQ(d->Text(ids::kMainFactionText), "Admins");
  EXPECT_EQ(d->Entries(ids::kMainFactionCombo),
            (Strings{"Liberty Navy", "Liberty Police", "Bretonia Armed Forces", "Kusari Naval Forces", "Admins"}));
  EXPECT_EQ(d->Selected(ids::kMainFactionCombo), 4);
  EXPECT_EQ(d->Position(ids::kFactionRepTrack), 50);
  EXPECT_EQ(d->Position(ids::kAllRepsTrack), 50);
  // First paint: the factions list in list order, and the reputation text.
  EXPECT_EQ(d->Paints(), 1);
  EXPECT_EQ(d->Entries(ids::kFactionsList),
            (Strings{"Admins", "Bretonia Armed Forces", "Kusari Naval Forces", "Liberty Navy", "Liberty Police"}));
  EXPECT_EQ(d->Text(ids::kRepText), "0.250000");
  // The flag boxes carry the flags but are never shown.
  EXPECT_TRUE(d->Checked(ids::kAdminFlag));
  EXPECT_FALSE(d->Checked(ids::kBankFlag));
  EXPECT_FALSE(d->Visible(ids::kAdminFlag));
  EXPECT_EQ(state().EditClanIndex, 0);
  EXPECT_EQ(state().EditFactionIndex, 0);
  EXPECT_EQ(state().EditMainFaction, 4u);
  EXPECT_FALSE(state().RepEditArmed);
  EXPECT_TRUE(state().ListsFilled);
  // Later paints do not fill the lists again.
  d->window().ClearEntries(ids::kFactionsList);
  d->Paint();
  // ListsFilled stays true, so the cleared list stays empty after a repaint.
  EXPECT_TRUE(d->Entries(ids::kFactionsList).empty());
}

// Leaving clan 0 commits its typed name and tag before clan 2 is shown, and member [SE]Zed, player
// 3, is renamed with it. The shown reputation is clan 2 towards faction 0, which the fixture never
// set, and the factions list has no selection.
TEST_F(EditClansTest, SwitchingStoresWhatWasTypedForTheClanLeft) {
  auto d = Open();
  ASSERT_TRUE(d->Type(ids::kClanCombo, "Admin Corps"));
  ASSERT_TRUE(d->Type(ids::kTag, "[AC]"));
  ASSERT_TRUE(d->Select(ids::kClanCombo, 2));
  EXPECT_EQ(s.ClanName[0], "Admin Corps");
  EXPECT_EQ(s.ClanTag[0], "[AC]");
  EXPECT_EQ(s.PlayerClan[3], "Admin Corps") << "the member follows the new name";
  EXPECT_EQ(state().EditClanIndex, 2);
  EXPECT_EQ(d->Entries(ids::kClanCombo), (Strings{"Admin Corps", "Night Hawks", "Copper Guild"}));
  EXPECT_EQ(d->Text(ids::kClanCombo), "Copper Guild");
  EXPECT_EQ(d->Text(ids::kTag), "=CG=");
  EXPECT_EQ(d->Text(ids::kMainFactionText), "Bretonia Armed Forces");
  EXPECT_EQ(d->Selected(ids::kMainFactionCombo), 2);
  EXPECT_EQ(d->Text(ids::kRepText), "0.000000") << "Copper Guild towards faction 0";
  EXPECT_TRUE(d->Checked(ids::kFreelancerFlag));
  EXPECT_FALSE(d->Checked(ids::kAdminFlag));
  EXPECT_EQ(d->Selected(ids::kFactionsList), -1);
}

// Re-selecting the clan being edited still commits the typed name and refreshes the combo entry to
// it; the later switch does not revert it.
TEST_F(EditClansTest, ChoosingTheSameClanAfterTypingKeepsTheNewName) {
  auto d = Open();
  ASSERT_TRUE(d->Type(ids::kClanCombo, "Admin Two"));
  ASSERT_TRUE(d->Select(ids::kClanCombo, 0));
  EXPECT_EQ(s.ClanName[0], "Admin Two");
  EXPECT_EQ(d->Text(ids::kClanCombo), "Admin Two");
  ASSERT_TRUE(d->Select(ids::kClanCombo, 1));
  EXPECT_EQ(s.ClanName[0], "Admin Two");
}

// Update Info on Night Hawks, index 1, renames and retags it; players 0 and 1 move with it and Bob
// stays pending, while Cid, outside the clan, is untouched.
TEST_F(EditClansTest, UpdateInfoRenamesAndRetagsAndTheMembersFollow) {
  auto d = Open();
  ASSERT_TRUE(d->Select(ids::kClanCombo, 1));
  ASSERT_TRUE(d->ReleaseTrackBar(ids::kAllRepsTrack, 80));  // answered "No" below
  ASSERT_TRUE(d->Type(ids::kClanCombo, "Night Owls"));
  ASSERT_TRUE(d->Type(ids::kTag, "[NO]"));
  ASSERT_TRUE(d->Click(ids::kUpdateInfo));
  EXPECT_EQ(s.ClanName[1], "Night Owls");
  EXPECT_EQ(s.ClanTag[1], "[NO]");
  EXPECT_EQ(s.PlayerClan[0], "Night Owls");
  EXPECT_EQ(s.PlayerClan[1], "Night Owls");
  EXPECT_EQ(s.PlayerStatus[1], StatusPending);
  EXPECT_EQ(s.PlayerClan[2], "Freelancer");
  EXPECT_EQ(d->Entries(ids::kClanCombo)[1], "Night Owls");
  EXPECT_EQ(d->Selected(ids::kClanCombo), 1);
  EXPECT_EQ(d->Position(ids::kAllRepsTrack), 50) << "a refresh puts Set All Reps back at 0.0";
  EXPECT_TRUE(env_.messages.empty());
}

// The rules the cases show: a name may contain neither ',' nor ';', a tag may not contain ',' but
// may contain ';', and each field is judged on its own with one message per refused field: "Hawks"
// with "[N,H]" renames but keeps the tag, and the last case refuses both with two messages.
TEST_F(EditClansTest, NamesAndTagsThatTheRosterFilesCannotHoldAreRefused) {
  struct Case {
    const char* name;
    const char* tag;
    const char* stored_name;
    const char* stored_tag;
    size_t messages;
  } cases[] = {
      {"Hawks, Night", "[NH]", "Night Hawks", "[NH]", 1},
      {"Hawks;Night", "[H]", "Night Hawks", "[H]", 1},
      {"Hawks", "[N,H]", "Hawks", "[NH]", 1},
      {"Hawks", "[N;H]", "Hawks", "[N;H]", 0},
      {"Hawks,", "[N,", "Night Hawks", "[NH]", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" ") + c.tag);
    // Each case resets clan 1 and its members and reopens the dialog, which replaces the previous
    // one.
    s.ClanName[1] = "Night Hawks";
    s.ClanTag[1] = "[NH]";
    s.PlayerClan[0] = s.PlayerClan[1] = "Night Hawks";
    env_.messages.clear();
    auto d = Open();
    ASSERT_TRUE(d->Select(ids::kClanCombo, 1));
    ASSERT_TRUE(d->Type(ids::kClanCombo, c.name));
    ASSERT_TRUE(d->Type(ids::kTag, c.tag));
    ASSERT_TRUE(d->Click(ids::kUpdateInfo));
    EXPECT_EQ(s.ClanName[1], c.stored_name);
    EXPECT_EQ(s.ClanTag[1], c.stored_tag);
    EXPECT_EQ(env_.messages.size(), c.messages);
    EXPECT_EQ(s.PlayerClan[0], c.stored_name);
  }
}

// Membership is held by name: a clan that took another clan's name, or the name
// of the players who belong to no clan, would merge with it for good.
TEST_F(EditClansTest, ANameThatWouldMergeTwoClansIsRefused) {
  struct Case {
    const char* name;
    bool renamed;
  } cases[] = {{"Admin", false}, {"Freelancer", false}, {"Copper Guild", false}, {"Night Owls", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.ClanName[1] = "Night Hawks";
    s.PlayerClan[0] = s.PlayerClan[1] = "Night Hawks";
    env_.messages.clear();
    auto d = Open();
    ASSERT_TRUE(d->Select(ids::kClanCombo, 1));
    ASSERT_TRUE(d->Type(ids::kClanCombo, c.name));
    ASSERT_TRUE(d->Click(ids::kUpdateInfo));
    const std::string expected = c.renamed ? c.name : "Night Hawks";
    EXPECT_EQ(s.ClanName[1], expected);
    EXPECT_EQ(s.PlayerClan[0], expected) << "members follow a rename, and only a permitted one";
    EXPECT_EQ(s.PlayerClan[3], "Admin");
    ASSERT_EQ(env_.messages.size(), c.renamed ? 0u : 1u);
    if (!c.renamed) {
      EXPECT_NE(env_.messages[0].find("The name was not changed."), std::string::npos);
    }
  }
  // A new clan, added or cloned, may not take such a name either.
  env_.messages.clear();
  auto d = Open();
  // Add and Clone each try both taken names, giving four refusals, each with its own message,
  // while the clan count stays 3.
  for (int button : {ids::kAddClan, ids::kCloneClan}) {
    for (const char* name : {"Admin", "Freelancer"}) {
      ASSERT_TRUE(d->Type(ids::kNewName, name));
      ASSERT_TRUE(d->Type(ids::kNewTag, "[X]"));
      ASSERT_TRUE(d->Click(button));
      EXPECT_EQ(s.NumClans, 3u) << name;
    }
  }
  ASSERT_EQ(env_.messages.size(), 4u);
  EXPECT_NE(env_.messages[0].find("The clan was not added."), std::string::npos);
}

TEST_F(EditClansTest, OnlyWhatTheUserChangedIsChecked) {
  // A clan whose name came from a file with a character the dialog refuses: it
  // is not the user's doing, and switching away or storing its tag keeps it.
  s.ClanName[1] = "Hawks;Night";
  s.PlayerClan[0] = s.PlayerClan[1] = "Hawks;Night";
  auto d = Open();
  ASSERT_TRUE(d->Select(ids::kClanCombo, 1));
  ASSERT_TRUE(d->Select(ids::kClanCombo, 0));
  ASSERT_TRUE(d->Select(ids::kClanCombo, 1));
  // Only the tag is typed, so Update Info checks the tag alone and stores it beside the untouched
  // name.
  ASSERT_TRUE(d->Type(ids::kTag, "[HN]"));
  ASSERT_TRUE(d->Click(ids::kUpdateInfo));
  EXPECT_TRUE(env_.messages.empty()) << (env_.messages.empty() ? "" : env_.messages.front());
  EXPECT_EQ(s.ClanName[1], "Hawks;Night");
  EXPECT_EQ(s.ClanTag[1], "[HN]");
  EXPECT_EQ(s.PlayerClan[0], "Hawks;Night");
}

// The refused name is dropped with a message naming the comma, but the switch to clan 1 still
// happens and the combo keeps the old name.
TEST_F(EditClansTest, RefusedNameWhenSwitchingKeepsTheOldNameAndStillSwitches) {
  auto d = Open();
  ASSERT_TRUE(d->Type(ids::kClanCombo, "Ad,min"));
  ASSERT_TRUE(d->Select(ids::kClanCombo, 1));
  EXPECT_EQ(s.ClanName[0], "Admin");
  ASSERT_EQ(env_.messages.size(), 1u);
  EXPECT_NE(env_.messages[0].find("comma"), std::string::npos);
  EXPECT_EQ(state().EditClanIndex, 1);
  EXPECT_EQ(d->Entries(ids::kClanCombo)[0], "Admin");
}

// Main-faction combo entry 3 is Kusari Naval Forces; its nickname is stored for clan 0 alone,
// leaving clan 1's as it was.
TEST_F(EditClansTest, ChoosingAMainFactionStoresItsNickname) {
  auto d = Open();
  ASSERT_TRUE(d->Select(ids::kMainFactionCombo, 3));
  EXPECT_EQ(s.ClanMainFaction[0], "ku_n_grp");
  EXPECT_EQ(d->Text(ids::kMainFactionText), "Kusari Naval Forces");
  EXPECT_EQ(d->Selected(ids::kMainFactionCombo), 3);
  EXPECT_EQ(state().EditMainFaction, 3u);
  EXPECT_EQ(s.ClanMainFaction[1], "li_n_grp");
}

// A nickname missing from the faction table leaves the combo unselected and EditMainFaction at
// NotFound, and Update Info then keeps the stored nickname rather than writing one.
TEST_F(EditClansTest, MainFactionOutsideTheFactionTableShowsEmptyAndStays) {
  s.ClanMainFaction[0] = "xx_unknown_grp";
  auto d = Open();
  EXPECT_EQ(d->Text(ids::kMainFactionText), "");
  EXPECT_EQ(d->Selected(ids::kMainFactionCombo), -1);
  EXPECT_EQ(state().EditMainFaction, NotFound);
  ASSERT_TRUE(d->Click(ids::kUpdateInfo));
  EXPECT_EQ(s.ClanMainFaction[0], "xx_unknown_grp");
  EXPECT_EQ(d->Text(ids::kMainFactionText), "");
  // Switching away and back keeps it too.
  ASSERT_TRUE(d->Select(ids::kClanCombo, 1));
  EXPECT_EQ(d->Text(ids::kMainFactionText), "Liberty Navy");
  ASSERT_TRUE(d->Select(ids::kClanCombo, 0));
  ASSERT_TRUE(d->Click(ids::kUpdateInfo));
  EXPECT_EQ(s.ClanMainFaction[0], "xx_unknown_grp");
}

// Each pair lacks a name, a tag or both; Add and Clone are both tried, and neither adds a clan nor
// shows a message.
TEST_F(EditClansTest, AddClanNeedsANameAndATag) {
  auto d = Open();
  for (auto [name, tag] : {std::pair{"", ""}, std::pair{"Pirates", ""}, std::pair{"", "[P]"}}) {
    ASSERT_TRUE(d->Type(ids::kNewName, name));
    ASSERT_TRUE(d->Type(ids::kNewTag, tag));
    ASSERT_TRUE(d->Click(ids::kAddClan));
    ASSERT_TRUE(d->Click(ids::kCloneClan));
  }
  EXPECT_EQ(s.NumClans, 3u);
  EXPECT_TRUE(env_.messages.empty());
}

TEST_F(EditClansTest, AddClanAppendsAFreshClanAndEditsIt) {
  // Stale values of a clan that used the row before.
  s.ClanFlags[3] = 7;
  s.ClanRep[3].fill(0.5f);
  auto d = Open();
  ASSERT_TRUE(d->Type(ids::kNewName, "Pirates"));
  ASSERT_TRUE(d->Type(ids::kNewTag, "[NH]"));  // a tag that another clan has is accepted
  ASSERT_TRUE(d->Click(ids::kAddClan));
  ASSERT_EQ(s.NumClans, 4u);
  EXPECT_EQ(s.ClanName[3], "Pirates");
  EXPECT_EQ(s.ClanTag[3], "[NH]");
  EXPECT_EQ(s.ClanMainFaction[3], "li_n_grp");
  EXPECT_EQ(s.ClanFlags[3], 0u);
  for (float rep : s.ClanRep[3]) ASSERT_EQ(rep, 0.0f);
  EXPECT_EQ(state().EditClanIndex, 3);
  EXPECT_EQ(d->Selected(ids::kClanCombo), 3);
  EXPECT_EQ(d->Text(ids::kClanCombo), "Pirates");
  EXPECT_EQ(d->Text(ids::kTag), "[NH]");
  EXPECT_EQ(d->Text(ids::kMainFactionText), "Liberty Navy");
  EXPECT_EQ(d->Selected(ids::kMainFactionCombo), 0);
  EXPECT_FALSE(d->Checked(ids::kAdminFlag));
  EXPECT_EQ(d->Text(ids::kNewName), "Pirates") << "the new-clan fields are not cleared";
  EXPECT_EQ(d->Text(ids::kNewTag), "[NH]");
}

// With no faction carrying nickname li_n_grp, Add still stores that nickname, and the dialog shows
// no main faction.
TEST_F(EditClansTest, AddClanWithoutLibertyNavyInTheFactionTable) {
  s.FactionNick[0] = "li_x_grp";
  auto d = Open();
  ASSERT_TRUE(d->Type(ids::kNewName, "Pirates"));
  ASSERT_TRUE(d->Type(ids::kNewTag, "[P]"));
  ASSERT_TRUE(d->Click(ids::kAddClan));
  EXPECT_EQ(s.ClanMainFaction[3], "li_n_grp");
  EXPECT_EQ(state().EditMainFaction, NotFound);
  EXPECT_EQ(d->Text(ids::kMainFactionText), "");
  EXPECT_EQ(d->Selected(ids::kMainFactionCombo), -1);
}

// Clone copies from the clan being edited, Copper Guild at index 2, taking its main faction, flags
// and every reputation but no members; the copy becomes the edited clan.
TEST_F(EditClansTest, CloneCopiesTheEditedClanUnderTheNewNameAndTag) {
  auto d = Open();
  ASSERT_TRUE(d->Select(ids::kClanCombo, 2));
  ASSERT_TRUE(d->Type(ids::kNewName, "Copper Guild II"));
  ASSERT_TRUE(d->Type(ids::kNewTag, "=CG2="));
  ASSERT_TRUE(d->Click(ids::kCloneClan));
  ASSERT_EQ(s.NumClans, 4u);
  EXPECT_EQ(s.ClanName[3], "Copper Guild II");
  EXPECT_EQ(s.ClanTag[3], "=CG2=");
  EXPECT_EQ(s.ClanMainFaction[3], "br_n_grp");
  EXPECT_EQ(s.ClanFlags[3], 1u << ClanFlagFreelancer);
  EXPECT_EQ(s.ClanRep[3], s.ClanRep[2]);
  EXPECT_EQ(state().EditClanIndex, 3);
  EXPECT_EQ(d->Text(ids::kMainFactionText), "Bretonia Armed Forces");
  EXPECT_TRUE(d->Checked(ids::kFreelancerFlag));
  EXPECT_EQ(s.PlayerClan[0], "Night Hawks");
}

// The table is filled to kMaxClans before opening; Add and Clone each refuse with a message, and
// the dialog stays on clan 0.
TEST_F(EditClansTest, AddAndCloneWithAFullClanTableSayWhy) {
  while (s.NumClans < kMaxClans) AddClan(s, "Clan " + std::to_string(s.NumClans), "[C]", "li_n_grp");
  auto d = Open();
  ASSERT_TRUE(d->Type(ids::kNewName, "One more"));
  ASSERT_TRUE(d->Type(ids::kNewTag, "[OM]"));
  ASSERT_TRUE(d->Click(ids::kAddClan));
  ASSERT_TRUE(d->Click(ids::kCloneClan));
  EXPECT_EQ(s.NumClans, kMaxClans);
  ASSERT_EQ(env_.messages.size(), 2u);
  EXPECT_NE(env_.messages[0].find("200 clans"), std::string::npos);
  EXPECT_EQ(state().EditClanIndex, 0);
}

// Removing index 1 moves Copper Guild from row 2 to row 1 with its tag, main faction, flags and
// reputations. Ann and Bob fall back to "Freelancer" and Validated, Bob too although he was
// pending; Zed of Admin is untouched.
TEST_F(EditClansTest, RemovingAMiddleClanMovesTheLaterOnesDownAndReleasesMembers) {
  auto d = Open();
  ASSERT_TRUE(d->Select(ids::kClanCombo, 1));
  ASSERT_TRUE(d->Click(ids::kRemoveClan));
  ASSERT_EQ(s.NumClans, 2u);
  EXPECT_EQ(s.ClanName[1], "Copper Guild");
  EXPECT_EQ(s.ClanTag[1], "=CG=");
  EXPECT_EQ(s.ClanMainFaction[1], "br_n_grp");
  EXPECT_EQ(s.ClanFlags[1], 1u << ClanFlagFreelancer);
  EXPECT_EQ(s.ClanRep[1][2], -0.75f);
  for (uint32_t p : {0u, 1u}) {
    EXPECT_EQ(s.PlayerClan[p], "Freelancer");
    EXPECT_EQ(s.PlayerStatus[p], StatusValidated);
  }
  EXPECT_EQ(s.PlayerClan[3], "Admin");
  EXPECT_EQ(state().EditClanIndex, 1) << "the edited clan becomes the last one";
  EXPECT_EQ(d->Entries(ids::kClanCombo), (Strings{"Admin", "Copper Guild"}));
  EXPECT_EQ(d->Selected(ids::kClanCombo), 1);
  EXPECT_EQ(d->Text(ids::kMainFactionText), "Bretonia Armed Forces");
  EXPECT_TRUE(env_.messages.empty()) << "no confirmation";
  // The last clan of the table needs no moving.
  ASSERT_TRUE(d->Click(ids::kRemoveClan));
  EXPECT_EQ(s.NumClans, 1u);
  EXPECT_EQ(s.ClanName[0], "Admin");
  // Removing the last row leaves clan 0 as the edited one.
  EXPECT_EQ(state().EditClanIndex, 0);
}

// With NumClans set to 1, the remove is refused with this exact message, and the remaining clan's
// member keeps both clan and status.
TEST_F(EditClansTest, RemovingTheOnlyClanIsRefusedBeforeAnythingChanges) {
  s.NumClans = 1;
  auto d = Open();
  ASSERT_TRUE(d->Click(ids::kRemoveClan));
  EXPECT_EQ(s.NumClans, 1u);
  EXPECT_EQ(env_.messages,
            (Strings{"You can not delete all of the clans,\r\nadd a new clan before trying to remove this clan."}));
  EXPECT_EQ(s.PlayerClan[3], "Admin");
  EXPECT_EQ(s.PlayerStatus[3], StatusValidated);
}

// Removal acts on EditClanIndex, not on the combo's text or selection: the typed text matches no
// clan and the selection is -1, yet Night Hawks is removed.
TEST_F(EditClansTest, RemoveAfterTypingInTheNameRemovesTheEditedClan) {
  auto d = Open();
  ASSERT_TRUE(d->Select(ids::kClanCombo, 1));
  // Typing leaves no entry chosen in the combo box, as on Windows.
  ASSERT_TRUE(d->Type(ids::kClanCombo, "Night Hawks, typed"));
  EXPECT_EQ(d->Selected(ids::kClanCombo), -1);
  ASSERT_TRUE(d->Click(ids::kRemoveClan));
  ASSERT_EQ(s.NumClans, 2u);
  EXPECT_EQ(s.ClanName[0], "Admin");
  EXPECT_EQ(s.ClanName[1], "Copper Guild");
  EXPECT_TRUE(env_.messages.empty());
}

// Flags start at 0b100001, the admin bit 0 and bit 5; each kClicked command toggles one bit (admin
// 1, bank 2, freelancer 4) and bit 5 is kept throughout. Bank toggles on, then off again in the
// last case.
TEST_F(EditClansTest, FlagBoxesCannotBeClickedButTheirCommandsFlipTheBits) {
  s.ClanFlags[0] = (1u << ClanFlagAdmin) | (1u << 5);
  auto d = Open();
  EXPECT_FALSE(d->Click(ids::kBankFlag)) << "hidden";
  struct Case {
    int id;
    uint32_t flags_after;
  } cases[] = {
      {ids::kBankFlag, 0b100011}, {ids::kFreelancerFlag, 0b100111}, {ids::kAdminFlag, 0b100110},
      {ids::kBankFlag, 0b100100},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(d->Command(c.id, CommandCode::kClicked));
    EXPECT_EQ(s.ClanFlags[0], c.flags_after);
    EXPECT_EQ(d->Checked(ids::kAdminFlag), (c.flags_after & 1) != 0);
    EXPECT_EQ(d->Checked(ids::kBankFlag), (c.flags_after & 2) != 0);
    EXPECT_EQ(d->Checked(ids::kFreelancerFlag), (c.flags_after & 4) != 0);
  }
  EXPECT_EQ(s.ClanFlags[1], 0u);
}

// Done (kIdOk) and Escape (kIdCancel) both end the dialog, and neither commits the typed name or
// tag to clan 0.
TEST_F(EditClansTest, DoneAndEscapeCloseWithoutStoringWhatWasTyped) {
  for (bool done : {true, false}) {
    auto d = Open();
    ASSERT_TRUE(d->Type(ids::kClanCombo, "Typed"));
    ASSERT_TRUE(d->Type(ids::kTag, "[T]"));
    ASSERT_TRUE(done ? d->Click(kIdOk) : d->PressEscape());
    EXPECT_TRUE(d->Ended());
    EXPECT_EQ(d->Result(), done ? kIdOk : kIdCancel);
    EXPECT_EQ(s.ClanName[0], "Admin");
    EXPECT_EQ(s.ClanTag[0], "[SE]");
  }
}

// The responder drives the dialog once DoModal shows it; the clan it adds remains after Enter
// closes the dialog with kIdOk.
TEST_F(EditClansTest, RunsModallyWithAResponder) {
  DLG_Edit_Clans dialog(backend_, s, helpers_, [this] { return AskYesNo(backend_); });
  backend_.Respond(kEditClansTemplate, [](HeadlessDialog& d) {
    d.Type(ids::kNewName, "Pirates");
    d.Type(ids::kNewTag, "[P]");
    d.Click(ids::kAddClan);
    d.PressEnter();
  });
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  EXPECT_EQ(s.NumClans, 4u);
  EXPECT_EQ(s.ClanName[3], "Pirates");
  EXPECT_EQ(backend_.Abandoned(), 0);
}

// With NumClans 0, every edit button, reputation release and flag command leaves row 0's old
// contents as they were, even with Yes answered; Add still works and makes "First" the only clan.
TEST_F(EditClansTest, AnEmptyClanTableReadsAndWritesNoClanEntry) {
  s.NumClans = 0;
  s.ClanRep[0].fill(0.125f);
  AnswerYesNo(true);
  auto d = Open();
  EXPECT_TRUE(d->Entries(ids::kClanCombo).empty());
  EXPECT_EQ(d->Text(ids::kTag), "");
  EXPECT_EQ(d->Text(ids::kMainFactionText), "");
  EXPECT_EQ(d->Text(ids::kRepText), "");
  ASSERT_TRUE(d->Type(ids::kClanCombo, "Ghost"));
  ASSERT_TRUE(d->Click(ids::kUpdateInfo));
  ASSERT_TRUE(d->Click(ids::kRemoveClan));
  ASSERT_TRUE(d->Click(ids::kCloneClan));
  ASSERT_TRUE(d->SelectText(ids::kFactionsList, "Admins"));
  ASSERT_TRUE(d->ReleaseTrackBar(ids::kFactionRepTrack, 90));
  ASSERT_TRUE(d->ReleaseTrackBar(ids::kAllRepsTrack, 90));
  ASSERT_TRUE(d->Command(ids::kAdminFlag, CommandCode::kClicked));
  EXPECT_EQ(s.NumClans, 0u);
  EXPECT_EQ(s.ClanName[0], "Admin");
  EXPECT_EQ(s.ClanRep[0][4], 0.125f);
  // ClanFlags[0] stays at the admin bit set by the fixture, so the admin flag command did not
  // toggle it.
  EXPECT_EQ(s.ClanFlags[0], 1u);
  ASSERT_TRUE(d->Type(ids::kNewName, "First"));
  ASSERT_TRUE(d->Type(ids::kNewTag, "[F]"));
  ASSERT_TRUE(d->Click(ids::kAddClan));
  EXPECT_EQ(s.NumClans, 1u);
  EXPECT_EQ(d->Entries(ids::kClanCombo), (Strings{"First"}));
}

}  // namespace
}  // namespace rm::test
