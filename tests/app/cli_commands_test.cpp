/*
 * Tests cli::RunCommandLine in process against a temporary program folder and a server folder
 * built by ServerBuilder. The fixture writes a faction file and a clan file, and adds two
 * characters: Bob, whose name carries the [nh] tag of Hawks, and Amy, who has no tag. Run puts
 * --quiet and both folder options before each command's own arguments. Each test then checks the
 * exit code and looks in PlyrList.bin, where an entry is a name, a number and a clan name on
 * successive lines.
 */
#include "app/cli/cli_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"

namespace rm::test {
namespace {

class CliCommandsTest : public ::testing::Test {
 protected:
  CliCommandsTest() {
    std::filesystem::create_directory(dir_.File("program"));
    // Each faction line gives a nickname and a shown name; each clan line gives a clan name, its
    // main faction and its tag.
    WriteBytes(dir_.File("program") + "/QUIL_Factions.txt", "li_n_grp,Liberty Navy\nss_neu_grp,Neutral\n");
    WriteBytes(dir_.File("program") + "/QUIL_BaseClans.txt",
               "Freelancer,ss_neu_grp,[DefaultClan]\nHawks,li_n_grp,[NH]\n");
    std::filesystem::create_directory(dir_.File("server"));
    // bob_ keeps the path of Bob's save, which later tests read back; the listed lines go into
    // that save.
    bob_ = server_.AddCharacter("acct", "bob.fl", "[nh]Bob", {"house = 0.1, li_n_grp", "rep_group = fc_x_grp"});
    server_.AddCharacter("acct", "amy.fl", "Amy", {"house = 0.1, li_n_grp"});
  }

  int Run(std::vector<std::string> args) {
    // The options come before the command word, as a user would type them.
    std::vector<std::string> all = {"--quiet", "--program-dir", dir_.File("program"), "--accounts",
                                    dir_.File("server")};
    all.insert(all.end(), args.begin(), args.end());
    return cli::RunCommandLine(all);
  }
  std::string PlayerList() { return ReadBytes(dir_.File("program") + "/PlyrList.bin"); }

  TempDir dir_;
  ServerBuilder server_{dir_.File("server") + "/"};
  std::string bob_;
};

TEST_F(CliCommandsTest, UsageErrorsExitWithTwo) {
  // Without the fixture's folders, an empty line, an unknown command and an option missing its
  // value each give the usage code.
  EXPECT_EQ(cli::RunCommandLine({}), cli::kExitUsage);
  EXPECT_EQ(cli::RunCommandLine({"frobnicate"}), cli::kExitUsage);
  EXPECT_EQ(cli::RunCommandLine({"--program-dir"}), cli::kExitUsage);
  EXPECT_EQ(Run({"add", "Amy"}), cli::kExitUsage);  // no --clan
  // A zero cycle count and a validate without a name are usage errors, not failures.
  EXPECT_EQ(Run({"auto", "--cycles", "0"}), cli::kExitUsage);
  EXPECT_EQ(Run({"validate"}), cli::kExitUsage);
  EXPECT_EQ(cli::RunCommandLine({"--help"}), cli::kExitOk);
}

TEST_F(CliCommandsTest, ScanSavesTheRosterFiles) {
  EXPECT_EQ(Run({"scan"}), cli::kExitOk);
  // Amy validated in the default clan; Bob pending for Hawks.
  std::string list = PlayerList();
  // The number after the name is 1 for Bob, who awaits validation, and 2 for Amy, who is in the
  // default clan.
  EXPECT_NE(list.find("[nh]Bob\n1\nHawks\n"), std::string::npos) << list;
  EXPECT_NE(list.find("Amy\n2\nFreelancer\n"), std::string::npos) << list;
  EXPECT_TRUE(Exists(dir_.File("program") + "/ClanList.bin"));
}

TEST_F(CliCommandsTest, MembershipCommandsChangeTheRoster) {
  EXPECT_EQ(Run({"validate", "[nh]Bob"}), cli::kExitOk);
  EXPECT_NE(PlayerList().find("[nh]Bob\n2\nHawks\n"), std::string::npos);
  // Amy is already a member, so validate refuses her with the failure code rather than the usage
  // code.
  EXPECT_EQ(Run({"validate", "Amy"}), cli::kExitFailed);  // not awaiting validation
  EXPECT_EQ(Run({"add", "Amy", "--clan", "Hawks"}), cli::kExitOk);
  EXPECT_NE(PlayerList().find("Amy\n2\nHawks\n"), std::string::npos);
  // Removing Amy from Hawks puts her back in Freelancer, still with 2.
  EXPECT_EQ(Run({"remove", "Amy"}), cli::kExitOk);
  EXPECT_NE(PlayerList().find("Amy\n2\nFreelancer\n"), std::string::npos);
  // An unknown player or clan is a failure, not a usage error.
  EXPECT_EQ(Run({"add", "Nobody", "--clan", "Hawks"}), cli::kExitFailed);
  EXPECT_EQ(Run({"add", "Amy", "--clan", "Nowhere"}), cli::kExitFailed);
}

TEST_F(CliCommandsTest, AutoCycleWritesTheClansStanding) {
  // One cycle writes Hawks' main faction li_n_grp into Bob's save in place of fc_x_grp and lists
  // him with 2.
  EXPECT_EQ(Run({"auto", "--cycles", "1"}), cli::kExitOk);
  std::vector<std::string> lines = ReadCharacterLines(bob_);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rep_group = li_n_grp"), lines.end());
  EXPECT_NE(PlayerList().find("[nh]Bob\n2\nHawks\n"), std::string::npos);
}

TEST_F(CliCommandsTest, NamesAndLinesFromSaveFilesCannotControlTheTerminal) {
  // A player's name and save lines with a window-title sequence, a screen
  // clearing sequence and C1 control bytes.
  server_.AddCharacter("acct", "evil.fl", "Ev\x9b" "2Jil", {"title = \x1b]0;owned\x07", "note = \x1b[2J\xc2\x9b"});
  // Both streams are captured before the runs, so everything the two commands print lands in the
  // buffers.
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(Run({"list"}), cli::kExitOk);
  EXPECT_EQ(Run({"report", "Ev\x9b" "2Jil"}), cli::kExitOk);
  std::string out = testing::internal::GetCapturedStdout();
  std::string err = testing::internal::GetCapturedStderr();
  // Neither stream may hold any of the three control bytes.
  for (const std::string& text : {out, err}) {
    for (char c : text) {
      unsigned char byte = static_cast<unsigned char>(c);
      EXPECT_FALSE(byte == 0x1b || byte == 0x07 || byte == 0x9b) << "control byte " << int(byte) << " in: " << text;
    }
  }
  // Each such byte appears instead as a \x escape in upper-case hex; the two bytes "\xc2\x9b" are
  // escaped one by one, not as a single character.
  EXPECT_NE(out.find("Ev\\x9B2Jil"), std::string::npos) << out;
  EXPECT_NE(out.find("title = \\x1B]0;owned\\x07"), std::string::npos) << out;
  EXPECT_NE(out.find("note = \\x1B[2J\\xC2\\x9B"), std::string::npos) << out;
}

TEST_F(CliCommandsTest, AScanThatFindsNothingFails) {
  // An empty accounts folder leaves the scan nothing to find, and report then finds no Amy.
  std::filesystem::remove_all(dir_.File("server"));
  std::filesystem::create_directory(dir_.File("server"));
  EXPECT_EQ(Run({"scan"}), cli::kExitFailed);
  EXPECT_EQ(Run({"report", "Amy"}), cli::kExitFailed);
}

TEST_F(CliCommandsTest, AnUpdateAfterAnIncompleteScanWritesNothing) {
  // The roster knows Bob's file; the next run is pointed at another accounts
  // folder, in which the scan finds no character files. The update must not
  // write the file that only PlyrList.bin names.
  ASSERT_EQ(Run({"validate", "[nh]Bob"}), cli::kExitOk);
  // Bob's bytes after validation are what the update must leave unchanged.
  const std::string bob_bytes = ReadBytes(bob_);
  std::filesystem::create_directories(dir_.File("other") + "/acct");
  testing::internal::CaptureStderr();
  // The arguments are spelled out because Run would pass the fixture's server folder.
  EXPECT_EQ(cli::RunCommandLine({"--quiet", "--program-dir", dir_.File("program"), "--accounts", dir_.File("other"),
                                 "update"}),
            cli::kExitFailed);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("no save file was updated"), std::string::npos) << err;
  EXPECT_EQ(ReadBytes(bob_), bob_bytes);
}

}  // namespace
}  // namespace rm::test
