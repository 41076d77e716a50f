/*
 * Checks how QUIL_HelperFuncs saves and loads the two roster files in the program folder,
 * ClanList.bin and PlyrList.bin. Each test fills a RosterStore and saves it through ZTFileIO over
 * a test environment, then compares the bytes or loads them into a fresh store via Reload. The
 * clan list starts with a version line, the clan and faction counts, and a bank CRC from version
 * 1.101 on. Each clan then has a line of name, tag, main faction and flags, followed by one
 * nickname,reputation line per faction. The player list holds four lines per player. Loading is
 * tested against old versions, CRLF, hostile counts and stray commas; saving against empty tables,
 * unchanged bytes and failing writes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/quil_helper_funcs.h"
#include "platform/fault_injecting_env.h"
#include "platform/env.h"
#include "playerfiles/character_lines.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace rm {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Each test gets a fresh temporary folder as its ProgramFolder, so both roster files start out
// absent.
class RosterFilesTest : public ::testing::Test {
 protected:
  RosterFilesTest() {
    // ProgramFolder is set first because SetListPaths builds both list paths from it.
    store_->ProgramFolder = dir_.path();
    helpers_.SetListPaths();
  }

  // Two clans over three factions.
  void FillClans(RosterStore& s) {
    s.NumFactions = 3;
    s.FactionNick[0] = "li_n_grp";
    s.FactionNick[1] = "br_n_grp";
    s.FactionNick[2] = "ku_n_grp";
    s.NumClans = 2;
    s.ClanName[0] = "Freelancer";
    s.ClanTag[0] = "[FL]";
    // fc_x_grp is not among the three nicknames; the main faction is stored as text, whether or
    // not it names a known faction.
    s.ClanMainFaction[0] = "fc_x_grp";
    s.ClanFlags[0] = 4;
    s.ClanName[1] = "Sentinels";
    s.ClanTag[1] = "[SE]";
    s.ClanMainFaction[1] = "li_n_grp";
    s.ClanFlags[1] = 3;
    s.BankCrc = 123456789;
    // These values print exactly with six decimals, e.g. 0.91f as "0.910000", and the read-back
    // test relies on that.
    const float reps[2][3] = {{0.0f, 0.25f, -0.5f}, {0.91f, -0.91f, 1.0f}};
    for (int c = 0; c < 2; ++c) {
      for (int f = 0; f < 3; ++f) s.ClanRep[c][f] = reps[c][f];
    }
  }

  // A second store reading this test's roster files.
  std::unique_ptr<RosterStore> Reload() {
    // Uses its own store and helpers over the same io_, so only what is on disk reaches the fresh
    // store.
    auto fresh = MakeRosterStore();
    fresh->ProgramFolder = dir_.path();
    QUIL_HelperFuncs helpers(*fresh, io_);
    helpers.SetListPaths();
    helpers.LoadClanList();
    helpers.LoadPlayerList();
    return fresh;
  }

  test::TempDir dir_;
  test::TestEnv env_;
  ZTFileIO io_{env_};
  std::unique_ptr<RosterStore> store_ = MakeRosterStore();
  QUIL_HelperFuncs helpers_{*store_, io_};
};

TEST_F(RosterFilesTest, SetListPathsNamesBothFilesInTheProgramFolder) {
  // "1.101" is the version a save writes as the first line of both files.
  EXPECT_EQ(store_->ListVersion, "1.101");
  EXPECT_EQ(store_->ClanListPath, dir_.File("ClanList.bin"));
  EXPECT_EQ(store_->PlayerListPath, dir_.File("PlyrList.bin"));
  EXPECT_FALSE(helpers_.ClanListExists());
  WriteBytes(dir_.File("ClanList.bin"), "1.101\n");
  EXPECT_TRUE(helpers_.ClanListExists());
}

TEST_F(RosterFilesTest, ClanListIsWrittenLineByLine) {
  FillClans(*store_);
  ASSERT_TRUE(helpers_.SaveClanList());
  // The header reads: version, 2 clans, 3 factions, bank CRC. Each reputation is printed with six
  // decimals, so 0.25f becomes "0.250000" and -0.5f becomes "-0.500000".
  EXPECT_EQ(ReadBytes(store_->ClanListPath),
            "1.101\n2\n3\n123456789\n"
            "Freelancer,[FL],fc_x_grp,4\nli_n_grp,0.000000\nbr_n_grp,0.250000\nku_n_grp,-0.500000\n"
            "Sentinels,[SE],li_n_grp,3\nli_n_grp,0.910000\nbr_n_grp,-0.910000\nku_n_grp,1.000000\n");
}

TEST_F(RosterFilesTest, ClanListReadsBackAsWritten) {
  FillClans(*store_);
  store_->FactionName[0] = "Liberty Navy";
  ASSERT_TRUE(helpers_.SaveClanList());
  auto fresh = MakeRosterStore();
  fresh->ProgramFolder = dir_.path();
  // A count of 7 stands for one already taken from the factions file. Loading replaces it with the
  // file's 3 but keeps FactionName, which the clan list does not hold.
  fresh->NumFactions = 7;  // as QUIL_Factions.txt left it
  fresh->FactionName[0] = "Liberty Navy";
  QUIL_HelperFuncs helpers(*fresh, io_);
  helpers.SetListPaths();
  helpers.LoadClanList();
  EXPECT_EQ(fresh->NumClans, 2u);
  EXPECT_EQ(fresh->NumFactions, 3u);
  EXPECT_EQ(fresh->BankCrc, 123456789u);
  EXPECT_EQ(fresh->FactionName[0], "Liberty Navy");
  for (uint32_t c = 0; c < 2; ++c) {
    EXPECT_EQ(fresh->ClanName[c], store_->ClanName[c]);
    EXPECT_EQ(fresh->ClanTag[c], store_->ClanTag[c]);
    EXPECT_EQ(fresh->ClanMainFaction[c], store_->ClanMainFaction[c]);
    EXPECT_EQ(fresh->ClanFlags[c], store_->ClanFlags[c]);
    for (uint32_t f = 0; f < 3; ++f) {
      // Six printed decimals bring each of these floats back exactly, so the test can compare with
      // plain equality.
      EXPECT_EQ(fresh->ClanRep[c][f], store_->ClanRep[c][f]);  // the same 32-bit float
      EXPECT_EQ(fresh->FactionNick[f], store_->FactionNick[f]);
    }
  }
}

TEST_F(RosterFilesTest, OlderClanListVersionsLackBankCrcAndFlags) {
  struct Case {
    std::string text;
    uint32_t flags;
    uint32_t bank;
  };
  // Version 1.0 has neither flags nor bank CRC. 1.1 adds flags after the main faction. 1.101 and
  // later (1.2 here, with CRLF endings) add the bank CRC line after the counts. A missing value
  // loads as 0.
  const std::vector<Case> cases = {
      {"1.0\n1\n2\nSE,[SE],li_n_grp\nli_n_grp,0.5\nbr_n_grp,0.25\n", 0, 0},
      {"1.1\n1\n2\nSE,[SE],li_n_grp,5\nli_n_grp,0.5\nbr_n_grp,0.25\n", 5, 0},
      {"1.101\n1\n2\n77\nSE,[SE],li_n_grp,5\nli_n_grp,0.5\nbr_n_grp,0.25\n", 5, 77},
      {"1.2\r\n1\r\n2\r\n77\r\nSE,[SE],li_n_grp,5\r\nli_n_grp,0.5\r\nbr_n_grp,0.25\r\n", 5, 77},
  };
  for (const Case& c : cases) {
    WriteBytes(store_->ClanListPath, c.text);
    auto fresh = Reload();
    EXPECT_EQ(fresh->NumClans, 1u) << c.text;
    EXPECT_EQ(fresh->ClanFlags[0], c.flags) << c.text;
    EXPECT_EQ(fresh->BankCrc, c.bank) << c.text;
    EXPECT_EQ(fresh->ClanMainFaction[0], "li_n_grp") << c.text;
    EXPECT_EQ(fresh->FactionNick[1], "br_n_grp") << c.text;
    EXPECT_EQ(fresh->ClanRep[0][1], 0.25f) << c.text;
  }
}

TEST_F(RosterFilesTest, FactionsBeyondTheTableAreReadPastAndLaterClansStayAligned) {
  // Each clan has 202 faction lines, more than the table holds. The loader must still read past
  // the extra lines so the second clan's header is read from its own line. Faction 199 gets 199 %
  // 3 = 1, i.e. "f199,1.5".
  std::string text = "1.101\n2\n202\n0\n";
  for (const char* clan : {"First,[F],f0,1\n", "Second,[S],f1,2\n"}) {
    text += clan;
    for (int f = 0; f < 202; ++f) text += "f" + std::to_string(f) + "," + std::to_string(f % 3) + ".5\n";
  }
  WriteBytes(store_->ClanListPath, text);
  RosterFileReading reading = helpers_.LoadClanList();
  ASSERT_EQ(store_->NumClans, 2u);
  EXPECT_EQ(store_->NumFactions, kMaxFactions);
  EXPECT_EQ(store_->ClanName[1], "Second");
  EXPECT_EQ(store_->ClanTag[1], "[S]");
  EXPECT_EQ(store_->ClanFlags[1], 2u);
  EXPECT_EQ(store_->ClanRep[1][199], 1.5f);
  // The overflow is reported in the reading's damage text, while the rest of the file still loads.
  EXPECT_NE(reading.damage.find("202 factions"), std::string::npos) << reading.damage;
}

TEST_F(RosterFilesTest, TheNicknamesInForceAreThoseOfTheLastClan) {
  // Nicknames are read again with every clan, so the last clan's replace the first's. Each clan's
  // reputations stay its own: 0.2 for A's second faction.
  WriteBytes(store_->ClanListPath, "1.101\n2\n2\n0\nA,[A],a,0\nfirst_a,0.1\nfirst_b,0.2\n"
                                   "B,[B],b,0\nlast_a,0.3\nlast_b,0.4\n");
  helpers_.LoadClanList();
  EXPECT_EQ(store_->FactionNick[0], "last_a");
  EXPECT_EQ(store_->FactionNick[1], "last_b");
  EXPECT_EQ(store_->ClanRep[0][1], 0.2f);
}

TEST_F(RosterFilesTest, AClanListWithoutClansChangesNothing) {
  store_->NumFactions = 4;
  store_->BankCrc = 9;
  // With a clan count of 0, the faction count and bank CRC keep their old values, though the file
  // gives 2 and 5.
  WriteBytes(store_->ClanListPath, "1.101\n0\n2\n5\n");
  helpers_.LoadClanList();
  EXPECT_EQ(store_->NumClans, 0u);
  EXPECT_EQ(store_->NumFactions, 4u);
  EXPECT_EQ(store_->BankCrc, 9u);
}

TEST_F(RosterFilesTest, ACommaInAClanNameShiftsTheFields) {
  // Fields are split at every comma with no quoting. The name "A,B" therefore shifts the tag and
  // main faction along, and flags read from "main" fall back to 0.
  WriteBytes(store_->ClanListPath, "1.101\n1\n1\n0\nA,B,[T],main,1\nnick,0.5\n");
  helpers_.LoadClanList();
  EXPECT_EQ(store_->ClanName[0], "A");
  EXPECT_EQ(store_->ClanTag[0], "B");
  EXPECT_EQ(store_->ClanMainFaction[0], "[T]");
  EXPECT_EQ(store_->ClanFlags[0], 0u);  // "main" is no number
}

TEST_F(RosterFilesTest, HostileClanListCountsStayWithinTheTables) {
  // 4294967295 is the largest 32-bit value, and the counts are clamped to kMaxClans and
  // kMaxFactions. The file ends after the first clan line, so every later field reads as empty and
  // every reputation as 0, up to the last table cell.
  WriteBytes(store_->ClanListPath, "1.101\n4294967295\n99999\n1\nA,B,C,1\n");
  helpers_.LoadClanList();
  EXPECT_EQ(store_->NumClans, kMaxClans);
  EXPECT_EQ(store_->NumFactions, kMaxFactions);
  EXPECT_EQ(store_->ClanName[0], "A");
  EXPECT_EQ(store_->ClanName[1], "");  // the file ended: empty fields
  EXPECT_EQ(store_->ClanRep[kMaxClans - 1][kMaxFactions - 1], 0.0f);
}

TEST_F(RosterFilesTest, EmptyTablesWriteNothingAndKeepTheOldFiles) {
  WriteBytes(store_->ClanListPath, "old clans");
  WriteBytes(store_->PlayerListPath, "old players");
  EXPECT_FALSE(helpers_.SaveClanList());
  EXPECT_FALSE(helpers_.SavePlayerList());
  EXPECT_EQ(ReadBytes(store_->ClanListPath), "old clans");
  EXPECT_EQ(ReadBytes(store_->PlayerListPath), "old players");
  std::remove(store_->ClanListPath.c_str());
  EXPECT_FALSE(helpers_.SaveClanList());
  EXPECT_FALSE(test::Exists(store_->ClanListPath));
}

TEST_F(RosterFilesTest, PlayerListIsWrittenAndReadBack) {
  RosterStore& s = *store_;
  s.NumPlayers = 2;
  s.PlayerName[0] = "[SE]Joe";
  s.PlayerStatus[0] = StatusValidated;
  s.PlayerClan[0] = "Sentinels";
  s.PlayerFile[0] = "/srv/accts/a/joe.fl";
  s.PlayerName[1] = "Ann, the 2nd";
  s.PlayerStatus[1] = StatusPending;
  s.PlayerClan[1] = "Freelancer";
  s.PlayerFile[1] = "/srv/accts/b/ann.fl";
  ASSERT_TRUE(helpers_.SavePlayerList());
  // Each player takes four lines: name, numeric status (Validated is 2, Pending is 1), clan and
  // path. One field per line lets a comma in a name pass unescaped.
  EXPECT_EQ(ReadBytes(s.PlayerListPath),
            "1.101\n2\n[SE]Joe\n2\nSentinels\n/srv/accts/a/joe.fl\nAnn, the 2nd\n1\nFreelancer\n/srv/accts/b/ann.fl\n");
  auto fresh = Reload();
  ASSERT_EQ(fresh->NumPlayers, 2u);
  for (uint32_t p = 0; p < 2; ++p) {
    EXPECT_EQ(fresh->PlayerName[p], s.PlayerName[p]);
    EXPECT_EQ(fresh->PlayerStatus[p], s.PlayerStatus[p]);
    EXPECT_EQ(fresh->PlayerClan[p], s.PlayerClan[p]);
    EXPECT_EQ(fresh->PlayerFile[p], s.PlayerFile[p]);
  }
}

TEST_F(RosterFilesTest, PlayerListStaysAlignedForAwkwardFields) {
  RosterStore& s = *store_;
  // After the reload, the ";" in the name has become "_", the empty clan reads back as Freelancer,
  // and the player without a file path is gone, so three saved players come back as two.
  s.NumPlayers = 3;
  s.PlayerName[0] = "semi;colon";
  s.PlayerClan[0] = "";
  s.PlayerFile[0] = "/a.fl";
  s.PlayerName[1] = "NoFile";
  s.PlayerClan[1] = "X";
  s.PlayerFile[1] = "";
  s.PlayerName[2] = "Last";
  s.PlayerClan[2] = "Y";
  s.PlayerFile[2] = "/c.fl";
  ASSERT_TRUE(helpers_.SavePlayerList());
  auto fresh = Reload();
  ASSERT_EQ(fresh->NumPlayers, 2u);
  EXPECT_EQ(fresh->PlayerName[0], "semi_colon");
  EXPECT_EQ(fresh->PlayerClan[0], "Freelancer");
  EXPECT_EQ(fresh->PlayerName[1], "Last");
  EXPECT_EQ(fresh->PlayerClan[1], "Y");
  EXPECT_EQ(fresh->PlayerFile[1], "/c.fl");
}

TEST_F(RosterFilesTest, AHandWrittenPlayerListDropsCommentsAndReadsShortFilesAsEmpty) {
  // The file promises three players but ends early. ";comment" is cut from Bob's name. Cut becomes
  // the second player's name, and its missing fields load as 0 and empty. The third slot gets an
  // empty name.
  WriteBytes(store_->PlayerListPath, "1.101\n3\nBob;comment\n2\nClan\n/b.fl\nCut\n");
  helpers_.LoadPlayerList();
  ASSERT_EQ(store_->NumPlayers, 3u);
  EXPECT_EQ(store_->PlayerName[0], "Bob");
  EXPECT_EQ(store_->PlayerName[1], "Cut");
  EXPECT_EQ(store_->PlayerStatus[1], 0u);
  EXPECT_EQ(store_->PlayerFile[1], "");
  EXPECT_EQ(store_->PlayerName[2], "");

  // A count larger than the table is clamped to kMaxPlayers.
  WriteBytes(store_->PlayerListPath, "1.101\n99999999\n");
  helpers_.LoadPlayerList();
  EXPECT_EQ(store_->NumPlayers, kMaxPlayers);
}

TEST_F(RosterFilesTest, LoadedPlayersGetTheLinesOfTheirSaveFiles) {
  test::ServerBuilder server(dir_.path());
  const std::string joe = server.AddCharacter("acc1", "joe.fl", "Joe", {"money = 5"});
  WriteBytes(store_->PlayerListPath, "1.101\n2\nJoe\n2\nFreelancer\n" + joe + "\nGone\n2\nFreelancer\n" +
                                         dir_.File("gone.fl") + "\n");
  helpers_.LoadPlayerList();
  // Each listed save file is read into its player's line table. The missing file leaves an empty
  // table, and RemoveMissingPlayers then drops that player.
  ParsePlayerListFiles(*store_, io_);
  EXPECT_EQ(NameOfLines(store_->Lines[0]), "Joe");
  EXPECT_EQ(store_->Lines[0].Text(2), "money = 5");
  EXPECT_EQ(store_->Lines[1].Count(), 0u);
  helpers_.RemoveMissingPlayers();
  EXPECT_EQ(store_->NumPlayers, 1u);
}

TEST_F(RosterFilesTest, ARosterFileThatHoldsTheSameBytesIsNotRewritten) {
  FillClans(*store_);
  ASSERT_TRUE(helpers_.SaveClanList());
  const std::string bytes = ReadBytes(store_->ClanListPath);
  // A save that would write the same bytes leaves the file alone: the same file,
  // not a new one in its place.
  FileIdentity before, after;
  // The FileIdentity that ReadFile returns identifies the file itself, so equal identities show
  // the file was not replaced, not merely that its bytes match.
  ByteBuffer content;
  ASSERT_TRUE(env_.ReadFile(store_->ClanListPath, ReadFileOptions(), &content, &before).ok());
  EXPECT_TRUE(helpers_.SaveClanList());
  ASSERT_TRUE(env_.ReadFile(store_->ClanListPath, ReadFileOptions(), &content, &after).ok());
  EXPECT_EQ(before, after);
  EXPECT_EQ(ReadBytes(store_->ClanListPath), bytes);
  // A change is written.
  store_->BankCrc = 77;
  EXPECT_TRUE(helpers_.SaveClanList());
  ASSERT_TRUE(env_.ReadFile(store_->ClanListPath, ReadFileOptions(), &content, &after).ok());
  EXPECT_FALSE(before == after);
  EXPECT_NE(ReadBytes(store_->ClanListPath), bytes);
}

TEST_F(RosterFilesTest, AFailedSaveKeepsTheOldFiles) {
  FillClans(*store_);
  store_->NumPlayers = 1;
  store_->PlayerName[0] = "P";
  store_->PlayerClan[0] = "C";
  store_->PlayerFile[0] = "/p.fl";
  WriteBytes(store_->ClanListPath, "old clans");
  WriteBytes(store_->PlayerListPath, "old players");
  // Too little disk space and a failed replacement are both tried, and each must leave the old
  // file contents in place.
  env_.disk_space = 5;
  EXPECT_FALSE(helpers_.SaveClanList());
  EXPECT_FALSE(helpers_.SavePlayerList());
  env_.disk_space = -1;
  env_.fail_replace = true;
  EXPECT_FALSE(helpers_.SaveClanList());
  EXPECT_EQ(ReadBytes(store_->ClanListPath), "old clans");
  EXPECT_EQ(ReadBytes(store_->PlayerListPath), "old players");
}

}  // namespace
}  // namespace rm
