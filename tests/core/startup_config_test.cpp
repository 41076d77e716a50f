/*
 * Tests start-up loading into the roster store. The factions file is read as a flat run of fields,
 * split by commas and line breaks and taken as nick/name pairs. The base clans file is read as
 * records of three, with reputations set from each clan's main faction. Program and accounts
 * folders come from the current folder, the registry, the system's documents folder or given
 * options. ClanList.bin and PlyrList.bin take precedence over the base clans file. The fixture
 * gives every test a fresh store, file I/O over a test env that records messages, and a temporary
 * folder.
 */
#include "core/startup_config.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "platform/fault_injecting_env.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace rm {
namespace {

// Members initialise in declaration order, and io_ and helpers_ take references to env_ and
// *store_, so those two must stay declared above them.
class StartupConfigTest : public ::testing::Test {
 protected:
  // Writes the text under the standard file name and loads it, overwriting the file, so each call
  // sees only its own text.
  void LoadFactionsText(const std::string& text) {
    test::WriteBytes(dir_.File(kFactionsFileName), text);
    LoadFactions(*store_, io_, dir_.File(kFactionsFileName));
  }
  void LoadClansText(const std::string& text) {
    test::WriteBytes(dir_.File(kBaseClansFileName), text);
    LoadBaseClans(*store_, io_, dir_.File(kBaseClansFileName));
  }
  // Joins name|faction|tag; per clan in table order, so a single comparison checks count, order
  // and every field; an empty table gives an empty string.
  std::string Clans() const {
    std::string out;
    for (uint32_t c = 0; c < store_->NumClans; ++c) {
      out += store_->ClanName[c] + "|" + store_->ClanMainFaction[c] + "|" + store_->ClanTag[c] + ";";
    }
    return out;
  }

  test::TestEnv env_;
  ZTFileIO io_{env_};
  std::unique_ptr<RosterStore> store_ = MakeRosterStore();
  QUIL_HelperFuncs helpers_{*store_, io_};
  test::TempDir dir_;
};

TEST_F(StartupConfigTest, FactionsArePairsOfFields) {
  // Fields in order: li_n_grp, Liberty Navy, br_n_grp, " Bretonia;x", lonely, ku_n_grp, Kusari,
  // last. Empty lines add none, so the 8 fields become 4 pairs.
  LoadFactionsText("li_n_grp,Liberty Navy\r\n\r\nbr_n_grp, Bretonia;x\nlonely\nku_n_grp,Kusari\nlast");
  ASSERT_EQ(store_->NumFactions, 4u);
  EXPECT_EQ(store_->FactionNick[0], "li_n_grp");
  EXPECT_EQ(store_->FactionName[0], "Liberty Navy");
  EXPECT_EQ(store_->FactionName[1], " Bretonia;x");  // blank and semicolon are text
  // A line of one field takes the next line's first field as its display name.
  EXPECT_EQ(store_->FactionNick[2], "lonely");
  EXPECT_EQ(store_->FactionName[2], "ku_n_grp");
  EXPECT_EQ(store_->FactionNick[3], "Kusari");
  EXPECT_EQ(store_->FactionName[3], "last");
}

TEST_F(StartupConfigTest, MissingOrEmptyFactionsFileGivesNoFactions) {
  // A nonzero start shows that a missing file resets the count to 0 rather than leaving it.
  store_->NumFactions = 5;
  LoadFactions(*store_, io_, dir_.File("absent.txt"));
  EXPECT_EQ(store_->NumFactions, 0u);
  LoadFactionsText("");
  EXPECT_EQ(store_->NumFactions, 0u);
  // Nothing but separators: empty fields make no faction, and none of the three cases posts a
  // message.
  LoadFactionsText(",,,\n\n,");
  EXPECT_EQ(store_->NumFactions, 0u);
  EXPECT_TRUE(env_.messages.empty());
}

TEST_F(StartupConfigTest, FactionsStopAtCapacity) {
  std::string text;
  // 250 pairs against a table of 200: the first 200 in file order are kept and the rest dropped
  // silently.
  for (int i = 0; i < 250; ++i) text += "f" + std::to_string(i) + ",Faction " + std::to_string(i) + "\n";
  LoadFactionsText(text);
  EXPECT_EQ(store_->NumFactions, 200u);
  EXPECT_EQ(store_->FactionNick[199], "f199");
}

TEST_F(StartupConfigTest, BaseClansAreRecordsOfThree) {
  LoadFactionsText("li_n_grp,Liberty Navy\nss_adm_grp,Admins\n");
  // The blank line makes no record, and the last record is taken without a closing line break.
  LoadClansText("Admin,ss_adm_grp,[SE]\n\nHawks,li_n_grp,[NH]\nLast,li_n_grp,=L=");
  EXPECT_EQ(Clans(), "Admin|ss_adm_grp|[SE];Hawks|li_n_grp|[NH];Last|li_n_grp|=L=;");
  // The first record gets 0.91 towards every other slot, the free ones included;
  // later records get 0.
  EXPECT_EQ(store_->ClanRep[0][0], 0.91f);
  // A clan gets 1.0 towards its own main faction: Admin's ss_adm_grp is faction 1, and Hawks'
  // li_n_grp is faction 0.
  EXPECT_EQ(store_->ClanRep[0][1], 1.0f);
  EXPECT_EQ(store_->ClanRep[0][199], 0.91f);
  EXPECT_EQ(store_->ClanRep[1][0], 1.0f);
  EXPECT_EQ(store_->ClanRep[1][1], 0.0f);
  EXPECT_EQ(store_->ClanRep[1][150], 0.0f);
  // Loaded clans start with no flags.
  EXPECT_EQ(store_->ClanFlags[2], 0u);
  EXPECT_TRUE(env_.messages.empty());
}

TEST_F(StartupConfigTest, ARecordWithAnEmptyFieldKeepsItsThreeFieldsTogether) {
  // Empty fields hold their place, so an empty name, faction or tag still fills its column, while
  // the \r\n blank line is skipped.
  LoadClansText(",ss_adm_grp,[SE]\nHawks,li_n_grp,[NH]\n\r\nNoTag,li_n_grp,\nLast,,=L=\n");
  EXPECT_EQ(Clans(), "|ss_adm_grp|[SE];Hawks|li_n_grp|[NH];NoTag|li_n_grp|;Last||=L=;");
}

TEST_F(StartupConfigTest, AnEmptyBaseClansFileGivesNoClansAndNoMessage) {
  LoadClansText("");
  EXPECT_EQ(store_->NumClans, 0u);
  // Only line breaks: no record, and unlike a missing file, no message and no defaults.
  LoadClansText("\n\r\n\n");
  EXPECT_EQ(store_->NumClans, 0u);
  EXPECT_TRUE(env_.messages.empty());
}

TEST_F(StartupConfigTest, LastBaseClanIsTakenWithOrWithoutLineBreak) {
  // The endings differ only after the last record; none adds or loses it.
  for (const char* text : {"A,m,[A]", "A,m,[A]\n", "A,m,[A]\r\n", "A,m,[A]\n\n"}) {
    LoadClansText(text);
    EXPECT_EQ(Clans(), "A|m|[A];") << text;
  }
  // A record cut before its tag is dropped.
  LoadClansText("A,m,[A]\nB,m");
  EXPECT_EQ(Clans(), "A|m|[A];");
  // A trailing comma at the end of the file still counts as cut, while "NoTag,li_n_grp," followed
  // by a line break was kept above.
  LoadClansText("A,m,[A]\nB,m,");
  EXPECT_EQ(Clans(), "A|m|[A];");
}

TEST_F(StartupConfigTest, EmptyMainFactionMatchesFreeFactionSlots) {
  LoadFactionsText("li_n_grp,Liberty Navy\n");
  // Faction 0 is li_n_grp, so NoFaction gets 0 there; slots 1 and 199 hold no faction, match the
  // empty main faction and get 1.0.
  LoadClansText("First,li_n_grp,[F]\nNoFaction,,[N]\n");
  EXPECT_EQ(store_->ClanRep[1][0], 0.0f);
  EXPECT_EQ(store_->ClanRep[1][1], 1.0f);
  EXPECT_EQ(store_->ClanRep[1][199], 1.0f);
}

TEST_F(StartupConfigTest, MissingBaseClansFileGivesTheDefaults) {
  LoadFactionsText("li_n_grp,Liberty Navy\nss_adm_grp,Admins\nss_neu_grp,Neutral\n");
  // The defaults look up their main factions in the loaded table: Admin's ss_adm_grp is index 1,
  // giving 1.0 there and 0.91 elsewhere.
  LoadBaseClans(*store_, io_, dir_.File("absent.txt"));
  ASSERT_EQ(env_.messages.size(), 1u);
  EXPECT_EQ(env_.messages[0], "Base clans file not found, using defaults for ZEZ");
  EXPECT_EQ(Clans(), "Admin|ss_adm_grp|[SE];Freelancer|ss_neu_grp|[DefaultClan];");
  EXPECT_EQ(store_->ClanRep[0][1], 1.0f);
  EXPECT_EQ(store_->ClanRep[0][0], 0.91f);
  EXPECT_EQ(store_->ClanRep[0][199], 0.91f);
  // The default Freelancer, the second record, gets 0 even towards its own ss_neu_grp at index 2.
  EXPECT_EQ(store_->ClanRep[1][2], 0.0f);
}

TEST_F(StartupConfigTest, BaseClansStopAtCapacityAndSurviveGarbage) {
  std::string text;
  for (int i = 0; i < 230; ++i) text += "C" + std::to_string(i) + ",m,[" + std::to_string(i) + "]\n";
  LoadClansText(text);
  EXPECT_EQ(store_->NumClans, 200u);

  // The explicit length 14 keeps the embedded \0 and the bytes after it. The check asks only that
  // the load stays within capacity.
  LoadClansText(std::string("\x01\xff,\0,,,,,,\n\n\n", 14) + std::string(100000, ','));
  EXPECT_LE(store_->NumClans, 200u);
}

TEST_F(StartupConfigTest, FoldersComeFromTheCurrentFolderAndTheRegistry) {
  // Each folder ends in one separator; the accounts root is the Personal value plus a fixed tail
  // of four folders.
  env_.current_folder = "/srv/rostermill";
  env_.registry_personal = "/home/admin/Documents";
  InitProgramFolders(*store_, env_);
  std::string sep(1, kPathSeparator);
  EXPECT_EQ(store_->ProgramFolder, "/srv/rostermill" + sep);
  EXPECT_EQ(store_->AccountsRoot,
            "/home/admin/Documents" + sep + "My Games" + sep + "Freelancer" + sep + "Accts" + sep + "MultiPlayer" + sep);
  // With the registry read failing, nothing precedes the tail, so the root begins with the
  // separator.
  env_.registry_fails = true;
  InitProgramFolders(*store_, env_);
  EXPECT_EQ(store_->AccountsRoot, sep + "My Games" + sep + "Freelancer" + sep + "Accts" + sep + "MultiPlayer" + sep);
}

// Without the registry's "Personal" value, the documents folder that the system
// names; one that cannot be held in the program's strings stops the start with
// the reason, unless the accounts folder is given.
TEST_F(StartupConfigTest, WithoutTheRegistryValueTheSystemsDocumentsFolder) {
  const std::string sep(1, kPathSeparator);
  const std::string below = sep + "My Games" + sep + "Freelancer" + sep + "Accts" + sep + "MultiPlayer" + sep;
  // Shared by two cases; a failing call must return its message unchanged.
  const Status unrepresentable(Status::Code::kInvalidPath, "The documents folder \"C:\\users\\????\" has characters");
  env_.current_folder = "/srv/rostermill";
  env_.registry_fails = true;
  // The given accounts folder has to exist, as the later tests on missing folders show.
  std::filesystem::create_directory(dir_.File("accts"));
  struct Case {
    const char* label;
    Status documents_status;
    std::string accounts;
    Status::Code code;
    std::string accounts_root;
  } cases[] = {
      {"known", Status::Ok(), "", Status::Code::kOk, "D:\\Docs" + below},
      {"unknown", Status(Status::Code::kNotFound, "none"), "", Status::Code::kOk, below},
      {"unrepresentable", unrepresentable, "", Status::Code::kInvalidPath, ""},
      {"unrepresentable, accounts given", unrepresentable, dir_.File("accts"), Status::Code::kOk,
       dir_.File("accts") + sep},
  };
  // Only the documents status changes per case. Not found leaves an empty base. An unreadable
  // folder stops the start unless an accounts folder is given, which makes the documents folder
  // unneeded.
  for (const Case& c : cases) {
    env_.documents_folder = "D:\\Docs";
    env_.documents_status = c.documents_status;
    const Status status = InitProgramFolders(*store_, env_, "", c.accounts);
    EXPECT_EQ(status.code(), c.code) << c.label;
    if (status.ok()) {
      EXPECT_EQ(store_->AccountsRoot, c.accounts_root) << c.label;
    } else {
      EXPECT_EQ(status.message(), unrepresentable.message()) << c.label;
    }
  }
}

TEST_F(StartupConfigTest, ACurrentFolderThatCannotBeReadMattersOnlyWhenItIsNeeded) {
  std::filesystem::create_directory(dir_.File("accts"));
  env_.current_folder_status = Status(Status::Code::kInvalidPath, "The current folder \"C:\\????\" has characters");
  // The default program folder needs the current folder, and so does the relative "accts"; only
  // absolute paths for both avoid reading it.
  EXPECT_EQ(InitProgramFolders(*store_, env_).code(), Status::Code::kInvalidPath);
  EXPECT_EQ(InitProgramFolders(*store_, env_, "accts", dir_.File("accts")).code(), Status::Code::kInvalidPath);
  EXPECT_TRUE(InitProgramFolders(*store_, env_, dir_.File("accts"), dir_.File("accts")).ok());
}

TEST_F(StartupConfigTest, FolderOptionsEndWithExactlyOneSeparator) {
  std::string sep(1, kPathSeparator);
  const std::string accts = dir_.File("accts");
  const std::string program = dir_.File("program");
  std::filesystem::create_directory(accts);
  std::filesystem::create_directory(program);
  for (const std::string& given : std::vector<std::string>{accts, accts + "/", accts + "//", accts + sep}) {
    // Each spelling, with no, one or two slashes or the native separator, ends with exactly one
    // separator.
    ASSERT_TRUE(InitProgramFolders(*store_, env_, program + "/", given).ok());
    EXPECT_EQ(store_->AccountsRoot, accts + sep) << given;
    EXPECT_EQ(store_->ProgramFolder, program + sep);
  }
  // The root alone is not doubled.
  EXPECT_EQ(FolderWithSeparator("/"), sep);
}

TEST_F(StartupConfigTest, FolderOptionsMustNameFoldersAndAreMadeAbsolute) {
  std::string sep(1, kPathSeparator);
  std::filesystem::create_directory(dir_.File("accts"));
  test::WriteBytes(dir_.File("a-file"), "x");
  // The current folder is dir_.path() without its last character, so resolving "accts" to
  // dir_.File("accts") requires a separator to be inserted when joining.
  env_.current_folder = dir_.path().substr(0, dir_.path().size() - 1);
  // Relative folders are taken from the current folder, and PlyrList.bin gets
  // full paths from them.
  ASSERT_TRUE(InitProgramFolders(*store_, env_, "accts", "accts").ok());
  EXPECT_EQ(store_->ProgramFolder, dir_.File("accts") + sep);
  EXPECT_EQ(store_->AccountsRoot, dir_.File("accts") + sep);
  struct Case {
    const char* label;
    std::string program_dir;
    std::string accounts;
    const char* named;
    Status::Code code;
  } cases[] = {
      {"missing program folder", dir_.File("typo"), "", "--program-dir", Status::Code::kNotFound},
      {"missing accounts folder", "", dir_.File("typo"), "--accounts", Status::Code::kNotFound},
      {"a file for the accounts folder", "", dir_.File("a-file"), "--accounts", Status::Code::kNotRegularFile},
  };
  for (const Case& c : cases) {
    Status status = InitProgramFolders(*store_, env_, c.program_dir, c.accounts);
    EXPECT_EQ(status.code(), c.code) << c.label;
    // Each message names both the option at fault and the path inside the temp folder.
    EXPECT_NE(status.message().find(c.named), std::string::npos) << c.label << ": " << status.message();
    EXPECT_NE(status.message().find(dir_.path()), std::string::npos) << c.label << ": " << status.message();
  }
}

TEST_F(StartupConfigTest, RegistryValuesThatDoNotFitAreEmpty) {
  // 259 characters fit; 260 give an empty string rather than a cut one.
  env_.registry_personal = std::string(259, 'x');
  CZT_Functions functions(env_);
  EXPECT_EQ(functions.ReadRegistryString(kShellFoldersKey, "Personal").size(), 259u);
  env_.registry_personal = std::string(260, 'x');
  EXPECT_EQ(functions.ReadRegistryString(kShellFoldersKey, "Personal"), "");
}

TEST_F(StartupConfigTest, StartupLoadsClanListInsteadOfBaseClans) {
  // The startup tables are read from ProgramFolder, here the temp folder.
  store_->ProgramFolder = dir_.path();
  test::WriteBytes(dir_.File(kFactionsFileName), "li_n_grp,Liberty Navy\n");
  test::WriteBytes(dir_.File(kBaseClansFileName), "Base,li_n_grp,[B]\n");
  // Without ClanList.bin, the base clans file is used and no player list is reported.
  EXPECT_FALSE(LoadStartupTables(*store_, io_, helpers_).player_list_loaded);
  EXPECT_EQ(Clans(), "Base|li_n_grp|[B];");

  // Once both files exist, the stored clan replaces the base clan, and the 7, the 3 and the
  // 0.500000 come back as BankCrc, flags and the rep towards li_n_grp.
  test::WriteBytes(dir_.File("ClanList.bin"), "1.101\n1\n1\n7\nStored,[S],li_n_grp,3\nli_n_grp,0.500000\n");
  test::WriteBytes(dir_.File("PlyrList.bin"), "1.101\n1\nBob\n2\nStored\n/nowhere/bob.fl\n");
  StartupLoading loading = LoadStartupTables(*store_, io_, helpers_);
  EXPECT_TRUE(loading.player_list_loaded);
  EXPECT_TRUE(loading.clan_list.damage.empty()) << loading.clan_list.damage;
  EXPECT_TRUE(loading.player_list.damage.empty()) << loading.player_list.damage;
  EXPECT_EQ(Clans(), "Stored|li_n_grp|[S];");
  EXPECT_EQ(store_->BankCrc, 7u);
  EXPECT_EQ(store_->ClanFlags[0], 3u);
  EXPECT_EQ(store_->ClanRep[0][0], 0.5f);
  // The player's save path need not exist for the list to load without damage.
  EXPECT_EQ(store_->NumPlayers, 1u);
  EXPECT_EQ(store_->PlayerClan[0], "Stored");
}

}  // namespace
}  // namespace rm
