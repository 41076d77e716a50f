// The command-line program as an administrator meets it: each row runs the real
// executable over a fresh copy of the example server and checks its standard
// output, standard error, exit status and which files it changed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/app/example_server_copy.h"

namespace rm::test {
namespace {

// Unlike RunRows, a fixture test keeps one copy, so each command sees the files that the earlier
// commands wrote.
class CommandLineTableTest : public ::testing::Test, public ExampleServerCopy {
 protected:
  using ExampleServerCopy::Run;  // not testing::Test's
};

// Expected sets of changed files, as paths under the copy: none, or the two roster files.
const std::set<std::string> kNothing = {};
const std::set<std::string> kRosterFiles = {"program/ClanList.bin", "program/PlyrList.bin"};

// One command and what it must produce. A text in out or err only needs to appear somewhere in
// that stream, while changed must equal the set of changed files exactly.
struct Row {
  std::vector<std::string> args;
  // 0 on success, 1 when a command is refused or fails, 2 for a usage error, as the rows use them.
  int exit_status;
  std::vector<std::string> out;      // texts that standard output holds
  std::vector<std::string> err;      // texts that standard error holds
  std::set<std::string> changed;     // the files the command changed
  std::vector<std::string> not_out;  // texts that standard output must not hold
};

// Checks every expectation of a row and tags each failure with the command line, so that one bad
// row in a long table is easy to find.
void CheckRow(const Row& row, const Outcome& outcome, const std::set<std::string>& changed,
              const std::string& label) {
  // On a wrong exit status both streams are printed whole.
  EXPECT_EQ(outcome.exit_status, row.exit_status) << label << "\nstdout:\n" << outcome.out << "\nstderr:\n"
                                                  << outcome.err;
  for (const std::string& text : row.out) EXPECT_NE(outcome.out.find(text), std::string::npos) << label << ": " << text
                                                                                             << "\n" << outcome.out;
  for (const std::string& text : row.err) EXPECT_NE(outcome.err.find(text), std::string::npos) << label << ": " << text
                                                                                             << "\n" << outcome.err;
  for (const std::string& text : row.not_out) EXPECT_EQ(outcome.out.find(text), std::string::npos) << label << ": "
                                                                                                 << text;
  // A set compare: an extra changed file fails as surely as a missing one.
  EXPECT_EQ(changed, row.changed) << label;
  // A status of 2 also demands an empty stdout, whatever the row's out list holds.
  if (row.exit_status == 2) {
    EXPECT_TRUE(outcome.out.empty()) << label << ": a usage error prints only on stderr";
  }
}

// Builds the command as typed, so {"list", "--clan"} gives "rostermill list --clan"; the result
// only labels failures, so arguments with spaces are not quoted.
std::string Label(const std::vector<std::string>& args) {
  std::string label = "rostermill";
  for (const std::string& arg : args) label += " " + arg;
  return label;
}

// Each row on a fresh copy of the example server.
void RunRows(const std::vector<Row>& rows) {
  // A fresh copy for each row keeps the rows independent: an edit made in one row never shows in
  // the next.
  for (const Row& row : rows) {
    ExampleServerCopy fresh;
    // Snapshot of the files before the command, compared after it to find what changed.
    const auto before = fresh.Files();
    const Outcome outcome = fresh.Run(row.args);
    // Only the err texts go through the copy's Expand, and on a copy of the row, so that an
    // expected message can name a folder of this copy as {program}, {server} or {empty}.
    Row expanded = row;
    for (std::string& text : expanded.err) text = fresh.Expand(text);
    // The label comes from the row's own arguments, as the user typed them.
    CheckRow(expanded, outcome, ExampleServerCopy::Changed(before, fresh.Files()), Label(row.args));
  }
}

// Help and version print on stdout and exit 0. Every wrong use exits 2 with its message on stderr
// only, and no row changes a file.
TEST(CommandLineTable, HelpVersionAndWrongUsage) {
  // The --version row expects exactly "rostermill ", then RM_PROJECT_VERSION, then a line feed.
  // "--frob=1" is reported by its option name without the value, and "list extra" tests the
  // singular "1 argument" against validate's "0 arguments". The ranges and the allowed uses of
  // --format and --cycles are checked through their messages.
  RunRows({
      {{"--version"}, 0, {std::string("rostermill ") + RM_PROJECT_VERSION + "\n"}, {}, kNothing, {}},
      {{"--help"}, 0, {"clan add NAME --tag TAG [--faction NICK]", "rep set CLAN FACTION VALUE", "M=>", "==>",
                       "F=>", "Exit status:", "--format FORMAT"}, {}, kNothing, {}},
      {{"-h"}, 0, {"Usage: rostermill [OPTION]... COMMAND"}, {}, kNothing, {}},
      {{"help", "clan", "add"}, 0, {"Usage: rostermill [OPTION]... clan add NAME --tag TAG [--faction NICK]",
                                    "--faction NICK"}, {}, kNothing, {}},
      {{"rep", "set", "--help"}, 0, {"rep set CLAN FACTION VALUE", "-1 to 1"}, {}, kNothing, {}},
      {{"list", "--help"}, 0, {"M=>", "F=>", "==>", "--format json"}, {}, kNothing, {}},
      {{"help", "frob"}, 2, {}, {"unknown command 'frob'"}, kNothing, {}},
      {{}, 2, {}, {"Usage: rostermill"}, kNothing, {}},
      {{"frob"}, 2, {}, {"unknown command 'frob'"}, kNothing, {}},
      {{"frob", "--now"}, 2, {}, {"unknown command 'frob'"}, kNothing, {}},
      {{"list", "--frob"}, 2, {}, {"unknown option '--frob'"}, kNothing, {}},
      {{"--frob=1", "list"}, 2, {}, {"unknown option '--frob'"}, kNothing, {}},
      {{"clan"}, 2, {}, {"clan needs a command: list, add, clone, rename, set, remove"}, kNothing, {}},
      {{"clan", "frob"}, 2, {}, {"unknown command 'clan frob'"}, kNothing, {}},
      {{"--format", "xml", "list"}, 2, {}, {"--format takes text or json, not 'xml'"}, kNothing, {}},
      {{"--format=json", "scan"}, 2, {}, {"--format json is for list, clan list, rep show, report and update --dry-run, not scan"},
       kNothing, {}},
      {{"--quiet=yes", "list"}, 2, {}, {"--quiet takes no value"}, kNothing, {}},
      {{"validate"}, 2, {}, {"validate takes NAME, not 0 arguments"}, kNothing, {}},
      {{"list", "extra"}, 2, {}, {"list takes no arguments, not 1 argument"}, kNothing, {}},
      {{"add", "Drifter"}, 2, {}, {"add needs --clan CLAN"}, kNothing, {}},
      {{"clan", "add", "Red Fox"}, 2, {}, {"clan add needs --tag TAG"}, kNothing, {}},
      {{"auto", "--cycles=0"}, 2, {}, {"--cycles takes a number from 1 to 1000000"}, kNothing, {}},
      {{"list", "--clan"}, 2, {}, {"--clan needs CLAN"}, kNothing, {}},
  });
}

// Reading commands exit 0 and leave every file as it was; a lookup of an unknown player or clan
// exits 1.
TEST(CommandLineTable, CommandsThatShowWriteNothing) {
  // The example server lists 8 players and shows "==>" before "[nh]Falcon". --quiet drops the
  // "Player #" and "Scan Complete" texts, and so does JSON output. The __complete row expects the
  // clan names one per line in roster order.
  RunRows({
      {{"list"}, 0, {"Freelancer Server Player's List (8):", "==>[nh]Falcon", "Clan Admin (tag [SE])"}, {}, kNothing, {}},
      {{"list", "--clan=Night Hawks"}, 0, {"Clan Night Hawks (tag [NH])", "Awaiting Validation (2):"}, {}, kNothing, {}},
      {{"--quiet", "list"}, 0, {"==>[nh]Falcon"}, {}, kNothing, {"Player #", "Scan Complete"}},
      {{"report", "[nh]Falcon"}, 0, {"money = 250000", "Total Assets = "}, {}, kNothing, {}},
      {{"config"}, 0, {"Accounts folder: ", "Night Hawks"}, {}, kNothing, {}},
      {{"clan", "list"}, 0,
       {"Night Hawks\n  tag [NH]  main faction li_n_grp (Liberty Navy)  flags none  0 members  2 awaiting validation"},
       {}, kNothing, {}},
      {{"rep", "show", "Night Hawks"}, 0, {"li_n_grp", "Liberty Navy", "0.000000"}, {}, kNothing, {}},
      {{"--format", "json", "clan", "list"}, 0, {"\"name\": \"Night Hawks\""}, {}, kNothing, {"Player #"}},
      {{"report", "Nobody"}, 1, {}, {"no player named 'Nobody'"}, kNothing, {}},
      {{"rep", "show", "Nowhere"}, 1, {}, {"no clan named 'Nowhere'"}, kNothing, {}},
      {{"__complete", "clans"}, 0, {"Admin\nFreelancer\nNight Hawks\nCopper Guild\n"}, {}, kNothing, {}},
  });
}

// An accepted edit changes exactly the two roster files, and a refused one changes nothing.
// Refusals based on content exit 1, while malformed values such as a reputation outside -1 to 1,
// "nan" or "0x1" exit 2.
TEST(CommandLineTable, ClanAndReputationEdits) {
  // A faction may be given by its shown name or its nickname: "Liberty Navy" and "li_n_grp" both
  // set li_n_grp. A clan added without --faction gets li_n_grp, and reputations print with six
  // decimals. "clan set" with neither option is a usage error, while an unknown faction is a
  // refusal.
  RunRows({
      {{"clan", "add", "Red Fox", "--tag", "[RF]"}, 0, {"Added clan Red Fox (tag [RF], main faction li_n_grp)"}, {},
       kRosterFiles, {}},
      {{"clan", "add", "Red Fox", "--tag=[RF]", "--faction=br_n_grp"}, 0, {"main faction br_n_grp"}, {},
       kRosterFiles, {}},
      {{"clan", "clone", "Night Hawks", "Night Owls", "--tag", "[NO]"}, 0, {"Added clan Night Owls, a copy of Night Hawks"},
       {}, kRosterFiles, {}},
      {{"clan", "rename", "Night Hawks", "Day Hawks"}, 0, {"Renamed clan Night Hawks to Day Hawks"}, {}, kRosterFiles, {}},
      {{"clan", "set", "Night Hawks", "--tag", "[HK]"}, 0, {"Clan Night Hawks: tag [HK], main faction li_n_grp"}, {},
       kRosterFiles, {}},
      {{"clan", "set", "Night Hawks", "--faction", "br_n_grp"}, 0, {"main faction br_n_grp"}, {}, kRosterFiles, {}},
      {{"clan", "remove", "Copper Guild"}, 0, {"Removed clan Copper Guild"}, {}, kRosterFiles, {}},
      {{"rep", "set", "Night Hawks", "Liberty Navy", "0.5"}, 0, {"reputation towards li_n_grp 0.500000"}, {},
       kRosterFiles, {}},
      {{"rep", "set", "Night Hawks", "li_n_grp", "-0.75"}, 0, {"reputation towards li_n_grp -0.750000"}, {},
       kRosterFiles, {}},
      {{"rep", "set-all", "Night Hawks", "-1"}, 0, {"every reputation -1.000000"}, {}, kRosterFiles, {}},
      // Refused: nothing is written.
      {{"clan", "add", "Red,Fox", "--tag", "[RF]"}, 1, {}, {"A clan name can not contain a comma"}, kNothing, {}},
      {{"clan", "add", "Red;Fox", "--tag", "[RF]"}, 1, {}, {"a semicolon"}, kNothing, {}},
      {{"clan", "add", "Red Fox", "--tag", "[R,F]"}, 1, {}, {"A prefix tag can not contain a comma"}, kNothing, {}},
      {{"clan", "add", "Night Hawks", "--tag", "[X]"}, 1, {}, {"Another clan is named \"Night Hawks\""}, kNothing, {}},
      {{"clan", "add", "Red Fox", "--tag", "[RF]", "--faction", "nope"}, 1, {}, {"no faction 'nope'"}, kNothing, {}},
      {{"clan", "clone", "Nowhere", "Red Fox", "--tag", "[RF]"}, 1, {}, {"no clan named 'Nowhere'"}, kNothing, {}},
      {{"clan", "rename", "Night Hawks", "Freelancer"}, 1, {}, {"is the clan of the players who belong to no clan"},
       kNothing, {}},
      {{"clan", "rename", "Night Hawks", "Copper Guild"}, 1, {}, {"Another clan is named \"Copper Guild\""}, kNothing, {}},
      {{"clan", "set", "Night Hawks"}, 2, {}, {"clan set needs --tag TAG or --faction NICK"}, kNothing, {}},
      {{"clan", "set", "Night Hawks", "--faction", "nope"}, 1, {}, {"no faction 'nope'"}, kNothing, {}},
      {{"clan", "remove", "Nowhere"}, 1, {}, {"no clan named 'Nowhere'"}, kNothing, {}},
      {{"rep", "set", "Night Hawks", "li_n_grp", "2"}, 2, {}, {"a reputation is a number from -1 to 1, not '2'"},
       kNothing, {}},
      {{"rep", "set", "Night Hawks", "li_n_grp", "nan"}, 2, {}, {"not 'nan'"}, kNothing, {}},
      {{"rep", "set", "Night Hawks", "li_n_grp", "0x1"}, 2, {}, {"not '0x1'"}, kNothing, {}},
      {{"rep", "set-all", "Night Hawks", "-1.5"}, 2, {}, {"not '-1.5'"}, kNothing, {}},
      {{"rep", "set", "Night Hawks", "nope", "0.5"}, 1, {}, {"no faction 'nope'"}, kNothing, {}},
  });
}

// A wrong folder is named on stderr together with the system's reason.
TEST(CommandLineTable, FoldersThatAreWrongAreNamedWithTheReason) {
  // The failed scan of an empty accounts folder still changes program/ClanList.bin, and the row
  // expects exactly that; PlyrList.bin is left as it was.
  RunRows({
      {{"--accounts", "{program}/missing", "list"}, 1, {}, {"{program}/missing", "No such file or directory"}, kNothing, {}},
      {{"--program-dir", "{server}/missing", "clan", "list"}, 1, {}, {"{server}/missing", "No such file or directory"},
       kNothing, {}},
      {{"--accounts", "{empty}", "--quiet", "scan"}, 1, {}, {"looked for the server's accounts in {empty}",
                                                            "the folder is empty", "No server files found"},
       {"program/ClanList.bin"}, {}},
  });
}

// The edits reach the roster files as the dialog's would.
TEST_F(CommandLineTableTest, EditsAreSavedAndTheMembershipPassRunsAgain) {
  // Each command builds on the files that the previous one wrote in the same copy.
  ASSERT_EQ(Run({"validate", "[nh]Falcon"}).exit_status, 0);
  ASSERT_EQ(Run({"clan", "rename", "Night Hawks", "Day Hawks"}).exit_status, 0);
  // The rename carries the validated member along: Falcon keeps state 2, now under Day Hawks.
  EXPECT_NE(PlayerList().find("[nh]Falcon\n2\nDay Hawks\n"), std::string::npos) << PlayerList();
  // ClanList.bin gives the clan's name, tag and main faction on one comma-separated line.
  EXPECT_NE(ClanList().find("Day Hawks,[NH],li_n_grp"), std::string::npos) << ClanList();

  ASSERT_EQ(Run({"rep", "set", "Day Hawks", "Liberty Navy", "0.5"}).exit_status, 0);
  // With --quiet, the shown value is the only text to search.
  Outcome shown = Run({"--quiet", "rep", "show", "Day Hawks"});
  EXPECT_NE(shown.out.find("0.500000"), std::string::npos) << shown.out;

  // A new clan's tag makes the characters that carry it await validation.
  ASSERT_EQ(Run({"clan", "add", "Drifters", "--tag", "Drift"}).exit_status, 0);
  // Drifter is listed in state 1 under Drifters straight after the add, with no separate scan
  // command.
  EXPECT_NE(PlayerList().find("Drifter\n1\nDrifters\n"), std::string::npos) << PlayerList();
}

TEST_F(CommandLineTableTest, TheOnlyClanIsNeverRemoved) {
  // Removing the three other clans leaves Freelancer as the only clan.
  for (const char* clan : {"Admin", "Night Hawks", "Copper Guild"}) {
    ASSERT_EQ(Run({"clan", "remove", clan}).exit_status, 0) << clan;
  }
  // The snapshot is taken after the removals, so the check covers only the refused command.
  const auto before = Files();
  Outcome refused = Run({"clan", "remove", "Freelancer"});
  EXPECT_EQ(refused.exit_status, 1);
  EXPECT_NE(refused.err.find("You can not delete all of the clans, add a new clan before trying to remove this clan."),
            std::string::npos)
      << refused.err;
  EXPECT_EQ(Changed(before, Files()), kNothing);
}

TEST_F(CommandLineTableTest, TheRosterHoldsTwoHundredClans) {
  // The example server has four clans, so k from 4 to 199 adds 196 clans and the roster reaches
  // 200.
  for (int k = 4; k < 200; ++k) {
    ASSERT_EQ(Run({"--quiet", "clan", "add", "Clan " + std::to_string(k), "--tag", "#" + std::to_string(k)})
                  .exit_status,
              0)
        << k;
  }
  const auto before = Files();
  // Both ways of making a clan, add and clone, are refused at the limit with the same message.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"clan", "add", "One Too Many", "--tag", "[X]"},
           {"clan", "clone", "Night Hawks", "One Too Many", "--tag", "[X]"}}) {
    Outcome refused = Run(args);
    EXPECT_EQ(refused.exit_status, 1);
    EXPECT_NE(refused.err.find("The roster holds at most 200 clans: remove a clan before adding or cloning another."),
              std::string::npos)
        << refused.err;
  }
  EXPECT_EQ(Changed(before, Files()), kNothing);
}

TEST_F(CommandLineTableTest, QuietLeavesOnlyTheResult) {
  // After everyone awaiting Night Hawks is validated, a quiet update prints only its one-line
  // tally on stdout and nothing on stderr.
  ASSERT_EQ(Run({"validate-all", "--clan", "Night Hawks"}).exit_status, 0);
  Outcome update = Run({"--quiet", "update"});
  EXPECT_EQ(update.exit_status, 0) << update.err;
  // Every one of the 8 players' files is counted as written.
  EXPECT_EQ(update.out, "8 files written, 0 unchanged, 0 left alone, 0 failed\n");
  EXPECT_EQ(update.err, "");
}

TEST_F(CommandLineTableTest, NamesThatBeginWithADashFollowTheEndOfOptions) {
  // A tag may begin with a dash when it is the value of --tag.
  ASSERT_EQ(Run({"clan", "add", "Dashers", "--tag", "-D-"}).exit_status, 0);
  // A positional argument that begins with '-' is taken as an option and refused as a usage error.
  Outcome unknown = Run({"clan", "rename", "Dashers", "-Dashers-"});
  EXPECT_EQ(unknown.exit_status, 2);
  EXPECT_NE(unknown.err.find("unknown option '-Dashers-'"), std::string::npos) << unknown.err;
  // After "--" every argument is positional, so the new name is accepted.
  EXPECT_EQ(Run({"clan", "rename", "--", "Dashers", "-Dashers-"}).exit_status, 0);
  EXPECT_NE(ClanList().find("-Dashers-,-D-,li_n_grp"), std::string::npos) << ClanList();
}

TEST_F(CommandLineTableTest, JsonDocumentsForScripts) {
  // After this validation Night Hawks has one member and one character awaiting validation.
  ASSERT_EQ(Run({"validate", "[nh]Falcon"}).exit_status, 0);

  Outcome clans = Run({"--format", "json", "clan", "list"});
  ASSERT_EQ(clans.exit_status, 0) << clans.err;
  nlohmann::json document = nlohmann::json::parse(clans.out);
  // The clans come in roster order, so index 2 is Night Hawks, as in the completion list.
  ASSERT_EQ(document["clans"].size(), 4u);
  const nlohmann::json& hawks = document["clans"][2];
  EXPECT_EQ(hawks["name"], "Night Hawks");
  EXPECT_EQ(hawks["tag"], "[NH]");
  EXPECT_EQ(hawks["main_faction"]["nickname"], "li_n_grp");
  EXPECT_EQ(hawks["main_faction"]["name"], "Liberty Navy");
  EXPECT_EQ(hawks["members"], 1);
  EXPECT_EQ(hawks["awaiting_validation"], 1);
  EXPECT_EQ(hawks["flags"]["admin"], false);

  ASSERT_EQ(Run({"rep", "set", "Night Hawks", "li_n_grp", "0.1"}).exit_status, 0);
  document = nlohmann::json::parse(Run({"--format=json", "rep", "show", "Night Hawks"}).out);
  EXPECT_EQ(document["clan"], "Night Hawks");
  EXPECT_EQ(document["reputations"][0]["nickname"], "li_n_grp");
  // The JSON number must parse back to exactly the double 0.1, not to a six-decimal text.
  EXPECT_EQ(document["reputations"][0]["reputation"].get<double>(), 0.1);

  document = nlohmann::json::parse(Run({"--format", "json", "list", "--clan", "Night Hawks"}).out);
  // server_list still holds all 8 players, while clan narrows to Night Hawks.
  EXPECT_EQ(document["server_list"].size(), 8u);
  EXPECT_EQ(document["clan"]["members"], nlohmann::json::array({"[nh]Falcon"}));
  // Falcon, validated above, is a member; Kestrel still awaits validation.
  EXPECT_EQ(document["clan"]["awaiting_validation"], nlohmann::json::array({"[NH]Kestrel"}));

  document = nlohmann::json::parse(Run({"--format", "json", "report", "[nh]Falcon"}).out);
  EXPECT_EQ(document["name"], "[nh]Falcon");
  EXPECT_EQ(document["total_assets"].get<double>(), 5250000.0);
  // lines holds the save's lines in order, starting with the section header "[Player]".
  EXPECT_EQ(document["lines"][0], "[Player]");
}

}  // namespace
}  // namespace rm::test
