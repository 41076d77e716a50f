/*
 * Tests matching players to clans by name tag, and the commands that move players, using the
 * store, context and recording window from OperationsTest. MatchClans gives a player the first
 * clan in table order whose tag opens the name, ignoring case. Players already validated in a clan
 * other than the default are kept. AutoValidate decides whether a match is pending or validated.
 * The commands work on CurrentClan.
 */
#include "operations/clan_membership.h"

#include "operations/roster_lists.h"
#include "tests/operations/operations_fixture.h"

namespace rm::test {
namespace {

class ClanMembershipTest : public OperationsTest {
 protected:
  // Defaults to an unassigned player in Freelancer; the save path is built from the name.
  uint32_t AddPlayer(const std::string& name, uint32_t status = StatusUnassigned,
                     const std::string& clan = "Freelancer") {
    uint32_t p = store_->NumPlayers++;
    store_->InitPlayerSlot(p, name, "/srv/" + name + ".fl", clan, status);
    return p;
  }
  // Joins clan and numeric status so one comparison checks both.
  std::string StateOf(uint32_t p) const {
    return store_->PlayerClan[p] + "/" + std::to_string(store_->PlayerStatus[p]);
  }
};

TEST_F(ClanMembershipTest, TagsMatchCaseInsensitivelyAtTheFront) {
  struct Case {
    std::string name;
    std::string tag;
    bool match;
  } cases[] = {
      {"[se]Bob", "[SE]", true}, {"[SE]", "[SE]", true}, {"[S", "[SE]", false},
      {"x[SE]Bob", "[SE]", false}, {"Anyone", "", true}, {"", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(NameCarriesTag(c.name, c.tag), c.match) << c.name << " " << c.tag;
}

TEST_F(ClanMembershipTest, TheFirstMatchingClanInTableOrderWins) {
  // "[S" also opens "[se]Bob", so Admin and Short both match and table order decides.
  AddClan("Short", "[S", "li_n_grp", 0.0f);  // index 3, after Admin [SE]
  uint32_t bob = AddPlayer("[se]Bob");
  MatchClans(*store_);
  EXPECT_EQ(StateOf(bob), "Admin/1");

  // Swapping puts Short at index 0. The player is reset first, because a pending Admin entry would
  // just be matched anew.
  std::swap(store_->ClanName[0], store_->ClanName[3]);
  std::swap(store_->ClanTag[0], store_->ClanTag[3]);
  store_->PlayerStatus[bob] = StatusUnassigned;
  store_->PlayerClan[bob] = "Freelancer";
  MatchClans(*store_);
  EXPECT_EQ(StateOf(bob), "Short/1");
}

TEST_F(ClanMembershipTest, ThePassDecidesEveryPlayer) {
  uint32_t plain = AddPlayer("Plain");
  uint32_t tagged = AddPlayer("[NH]Tagged");
  uint32_t member = AddPlayer("NoTag", StatusValidated, "Hawks");   // validated elsewhere: kept
  uint32_t moved = AddPlayer("[NH]Moved", StatusValidated, "Freelancer");  // default clan: matched anew
  uint32_t pending = AddPlayer("[SE]Was", StatusPending, "Hawks");  // pending: matched anew
  MatchClans(*store_);
  // Plain matches no tag and lands in the default clan as 2. Tag matches give 1 until AutoValidate
  // is set, after which they give 2.
  EXPECT_EQ(StateOf(plain), "Freelancer/2");
  EXPECT_EQ(StateOf(tagged), "Hawks/1");
  EXPECT_EQ(StateOf(member), "Hawks/2");
  EXPECT_EQ(StateOf(moved), "Hawks/1");
  EXPECT_EQ(StateOf(pending), "Admin/1");

  store_->AutoValidate = 1;
  MatchClans(*store_);
  EXPECT_EQ(StateOf(tagged), "Hawks/2");
  EXPECT_EQ(StateOf(pending), "Admin/2");
}

TEST_F(ClanMembershipTest, AnEmptyTagClaimsEveryoneUnclaimed) {
  // An empty tag opens every name, so this clan takes each player that no earlier clan claims.
  AddClan("Everyone", "", "li_n_grp", 0.0f);
  uint32_t plain = AddPlayer("Plain");
  MatchClans(*store_);
  EXPECT_EQ(StateOf(plain), "Everyone/1");
}

TEST_F(ClanMembershipTest, CommandsMoveAndValidatePlayers) {
  uint32_t bob = AddPlayer("[NH]Bob");
  uint32_t amy = AddPlayer("Amy");
  MatchClans(*store_);
  store_->CurrentClan = 2;  // Hawks

  // An empty selection fails without refreshing the window.
  EXPECT_FALSE(ValidateSelected(context_, "", 0));  // nothing selected
  EXPECT_EQ(window_.refreshes, 0);
  EXPECT_TRUE(ValidateSelected(context_, "[NH]Bob", 0));
  EXPECT_EQ(StateOf(bob), "Hawks/2");

  // The entry carries a prefix before the name, and the fourth argument becomes SelectedEntry.
  EXPECT_TRUE(AddToClan(context_, "F=>Amy", 4));
  EXPECT_EQ(StateOf(amy), "Hawks/2");
  EXPECT_EQ(store_->SelectedEntry, 4);
  MatchClans(*store_);
  EXPECT_EQ(StateOf(amy), "Hawks/2");  // stays though the name has no tag

  EXPECT_TRUE(RemoveFromClan(context_, "[NH]Bob", 1));
  EXPECT_EQ(StateOf(bob), "Freelancer/2");
  MatchClans(*store_);
  EXPECT_EQ(StateOf(bob), "Hawks/1");  // queued again by its tag

  EXPECT_FALSE(AddToClan(context_, "F=>Nobody", 0));
  EXPECT_EQ(window_.refreshes, 4);
}

TEST_F(ClanMembershipTest, ValidateAllEndsAndTakesTwins) {
  AddPlayer("[NH]twin");
  AddPlayer("[NH]Twin");
  AddPlayer("[NH]Twin");  // an old roster may hold a name twice
  AddPlayer("[SE]Other");
  MatchClans(*store_);
  store_->CurrentClan = 2;
  // All three twins, the lower-case one included, are validated in Hawks; the Admin player stays
  // pending.
  EXPECT_EQ(ValidateAll(context_), 3u);
  for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(StateOf(p), "Hawks/2");
  EXPECT_EQ(StateOf(3), "Admin/1");
  EXPECT_EQ(window_.refreshes, 4);
  EXPECT_EQ(ValidateAll(context_), 0u);  // an empty list only rebuilds the lists
  EXPECT_EQ(window_.refreshes, 5);
}

TEST_F(ClanMembershipTest, ListsShowTheCurrentClanInListOrder) {
  AddPlayer("[NH]bob", StatusPending, "Hawks");
  AddPlayer("[NH]Amy", StatusPending, "Hawks");
  AddPlayer("Zed", StatusValidated, "Hawks");
  AddPlayer("Free", StatusPending, "Freelancer");
  AddPlayer("Lost", StatusUnassigned, "Hawks");
  // Pending Hawks players in list order, Amy before bob. Zed is the only member, and unassigned
  // Lost is in neither list.
  EXPECT_EQ(AwaitingPlayers(*store_, 2), (std::vector<uint32_t>{1, 0}));
  EXPECT_EQ(MemberPlayers(*store_, 2), (std::vector<uint32_t>{2}));
  EXPECT_TRUE(AwaitingPlayers(*store_, 7).empty());
  // Prefixes shown here: ==> for pending in a clan, >>> for unassigned, F=> for Free in the
  // default clan, M=> for a member.
  EXPECT_EQ(ServerListEntries(*store_),
            (std::vector<std::string>{"==>[NH]Amy", "==>[NH]bob", ">>>Lost", "F=>Free", "M=>Zed"}));
  // Case is ignored first and lower case breaks ties; unlike plain byte order, "ab" sorts before
  // "a-b".
  EXPECT_TRUE(ListBoxLess("abc", "ABD"));
  EXPECT_TRUE(ListBoxLess("abc", "ABC"));  // equal but for case: lower case first
  EXPECT_TRUE(ListBoxLess("[NH]Kim", "_x"));  // the dialog layer's list order
  EXPECT_TRUE(ListBoxLess("ab", "a-b"));
}

TEST_F(ClanMembershipTest, SettingsCommands) {
  // Each toggle returns the new value.
  EXPECT_EQ(ToggleAutoValidate(*store_), 1u);
  EXPECT_EQ(ToggleAutoValidate(*store_), 0u);
  SelectCurrentClan(context_, 1);
  EXPECT_EQ(store_->CurrentClan, 1);
  // An index past the table is ignored.
  SelectCurrentClan(context_, 9);
  EXPECT_EQ(store_->CurrentClan, 1);
  SetBankCrc(context_, "12345");
  EXPECT_EQ(store_->BankCrc, 12345u);
  // Unparsable text sets 0 rather than keeping the old value.
  SetBankCrc(context_, "junk");
  EXPECT_EQ(store_->BankCrc, 0u);
}

}  // namespace
}  // namespace rm::test
