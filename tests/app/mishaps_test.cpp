// Everyday mistakes of an administrator, each through the command line over real
// folders: what the program says, its exit status, and which files it changed.
// Each row ends in a clear message and untouched data, never in silent loss.
#include <grp.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/cli/cli_commands.h"
#include "platform/env.h"
#include "platform/temporary_name.h"
#include "tests/support/other_user.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"

namespace rm::test {
namespace {

namespace fs = std::filesystem;

// A program folder with two factions and two clans, and a server of three
// characters: [nh]Bob (tagged for the Hawks) and Amy in one account, Cid in
// another.
class MishapsTest : public ::testing::Test {
 public:
  MishapsTest() {
    fs::create_directory(program_);
    fs::create_directory(server_);
    WriteBytes(program_ + "/QUIL_Factions.txt", "li_n_grp,Liberty Navy\nss_neu_grp,Neutral\n");
    WriteBytes(program_ + "/QUIL_BaseClans.txt", "Freelancer,ss_neu_grp,[DefaultClan]\nHawks,li_n_grp,[NH]\n");
    bob_ = builder_.AddCharacter("acct", "bob.fl", "[nh]Bob", {"house = 0.1, li_n_grp", "rep_group = fc_x_grp"});
    amy_ = builder_.AddCharacter("acct", "amy.fl", "Amy", {"house = 0.1, li_n_grp"});
    cid_ = builder_.AddCharacter("acct2", "cid.fl", "Cid", {"house = 0.1, li_n_grp"});
  }

  // Runs the command line with the program and accounts folders; keeps what it
  // printed.
  int Run(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"--quiet", "--program-dir", program_, "--accounts", server_};
    all.insert(all.end(), args.begin(), args.end());
    return RunRaw(all);
  }
  int RunRaw(const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int status = cli::RunCommandLine(args);
    out_ = testing::internal::GetCapturedStdout();
    err_ = testing::internal::GetCapturedStderr();
    return status;
  }

  // Runs the command line in a child process that has become the other user;
  // what it printed lands in out_ and err_.
  int RunAsOtherUser(const std::vector<std::string>& args) {
    const std::string printed = dir_.File("printed");
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
      std::FILE* file = std::fopen(printed.c_str(), "w");
      if (file == nullptr || ::dup2(::fileno(file), 1) < 0 || ::dup2(::fileno(file), 2) < 0) ::_exit(97);
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherGroupId, kOtherGroupId, kOtherGroupId) != 0 ||
          ::setresuid(kOtherUserId, kOtherUserId, kOtherUserId) != 0) {
        ::_exit(98);
      }
      std::vector<std::string> all = {"--quiet", "--program-dir", program_, "--accounts", server_};
      all.insert(all.end(), args.begin(), args.end());
      const int status = cli::RunCommandLine(all);
      std::fflush(nullptr);
      ::_exit(status);
    }
    int wait_status = 0;
    ::waitpid(child, &wait_status, 0);
    err_ = ReadBytes(printed);
    out_ = err_;
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  }

  // Gives the program folder and the server to the other user, as a server run
  // by that user has them.
  void GiveEverythingToOtherUser() {
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path())) GiveToOtherUser(entry.path().string());
    GiveToOtherUser(dir_.path());
  }

  std::string PlayerList() { return ReadBytes(program_ + "/PlyrList.bin"); }

  TempDir dir_;
  std::string program_ = dir_.File("program");
  std::string server_ = dir_.File("server");
  ServerBuilder builder_{server_ + "/"};
  std::string bob_, amy_, cid_;
  std::string out_, err_;
};

// The rows that need no other user, as one table: cause, command, what the
// program must say, its exit status, and the files that must be as they were.
TEST_F(MishapsTest, EachMishapEndsInAClearMessageAndUntouchedFiles) {
  struct Row {
    const char* cause;
    std::function<void(MishapsTest&)> set_up;
    std::vector<std::string> args;  // after the folder options
    int exit_status;
    const char* said;               // on standard error
    bool saves_untouched;
  };
  const std::vector<Row> rows = {
      {"no factions file: update", [](MishapsTest& t) { fs::remove(t.program_ + "/QUIL_Factions.txt"); },
       {"update"}, cli::kExitFailed, "No factions are loaded", true},
      {"no factions file: automatic mode", [](MishapsTest& t) { fs::remove(t.program_ + "/QUIL_Factions.txt"); },
       {"auto", "--cycles", "1"}, cli::kExitFailed, "No factions are loaded", true},
      {"a read-only save file", [](MishapsTest& t) { ::chmod(t.bob_.c_str(), 0444); }, {"update"},
       cli::kExitFailed, "bob.fl: not updated: it could not be written", false},
      {"a read-only save file in the automatic mode", [](MishapsTest& t) { ::chmod(t.bob_.c_str(), 0444); },
       {"auto", "--cycles", "1"}, cli::kExitFailed, "failed during the automatic mode", false},
      {"another program holds the program folder", nullptr, {"update"}, cli::kExitFailed,
       "Another Rostermill is running", true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cause);
    MishapsTest& t = *this;
    // A fresh server for every row.
    fs::remove_all(program_ + "/PlyrList.bin");
    fs::remove_all(program_ + "/ClanList.bin");
    WriteBytes(program_ + "/QUIL_Factions.txt", "li_n_grp,Liberty Navy\nss_neu_grp,Neutral\n");
    ::chmod(bob_.c_str(), 0644);
    builder_.AddCharacter("acct", "bob.fl", "[nh]Bob", {"house = 0.1, li_n_grp", "rep_group = fc_x_grp"});
    std::unique_ptr<Env> env = CreatePlatformEnv();
    std::unique_ptr<FileLock> held;
    if (std::string(row.cause).find("another program") != std::string::npos) {
      Status status;
      held = env->LockFile(program_ + "/rostermill.lock", &status);
      ASSERT_TRUE(held) << status.ToString();
    }
    if (row.set_up) row.set_up(t);
    const std::string bob = ReadBytes(bob_), amy = ReadBytes(amy_), cid = ReadBytes(cid_);
    EXPECT_EQ(Run(row.args), row.exit_status) << err_;
    EXPECT_NE(err_.find(row.said), std::string::npos) << err_;
    EXPECT_TRUE(ReadBytes(bob_) == bob) << "the failed or refused file changed";
    if (row.saves_untouched) {
      EXPECT_TRUE(ReadBytes(amy_) == amy && ReadBytes(cid_) == cid) << "a save file changed";
      EXPECT_EQ(out_.find("Updating player files"), std::string::npos) << out_;
    }
    EXPECT_TRUE(TemporaryFilesIn(program_ + "/").empty());
  }
}

TEST_F(MishapsTest, AFolderGivenThatIsNoFolderStopsEveryCommand) {
  WriteBytes(dir_.File("a-file"), "x");
  struct Row {
    const char* cause;
    std::vector<std::string> args;
    const char* said;
  } rows[] = {
      {"mistyped program folder", {"--program-dir", dir_.File("progam"), "--accounts", server_, "list"},
       "--program-dir"},
      {"mistyped accounts folder", {"--program-dir", program_, "--accounts", dir_.File("sever"), "update"},
       "--accounts"},
      {"a file as the accounts folder", {"--program-dir", program_, "--accounts", dir_.File("a-file"), "scan"},
       "is not a folder"},
      {"mistyped program folder for config", {"--program-dir", dir_.File("progam"), "config"}, "--program-dir"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(RunRaw(row.args), cli::kExitFailed) << row.cause;
    EXPECT_NE(err_.find(row.said), std::string::npos) << row.cause << ": " << err_;
    EXPECT_NE(err_.find(dir_.path()), std::string::npos) << row.cause << ": the path is named: " << err_;
    EXPECT_FALSE(Exists(dir_.File("progam"))) << row.cause;
    EXPECT_FALSE(Exists(program_ + "/PlyrList.bin")) << row.cause;
  }
}

TEST_F(MishapsTest, RelativeFoldersGiveFullPathsInThePlayerList) {
  const fs::path before = fs::current_path();
  fs::current_path(dir_.path());
  const int status = RunRaw({"--quiet", "--program-dir", "program", "--accounts", "server", "scan"});
  fs::current_path(before);
  ASSERT_EQ(status, cli::kExitOk) << err_;
  // From another folder, the same roster still finds its players' files.
  EXPECT_NE(PlayerList().find("\n" + bob_ + "\n"), std::string::npos) << PlayerList();
  ASSERT_EQ(Run({"validate", "[nh]Bob"}), cli::kExitOk) << err_;
  EXPECT_NE(PlayerList().find("[nh]Bob\n2\nHawks\n" + bob_ + "\n"), std::string::npos) << PlayerList();
}

TEST_F(MishapsTest, ADamagedRosterFileIsReadAsFarAsItGoesAndKept) {
  ASSERT_EQ(Run({"validate", "[nh]Bob"}), cli::kExitOk);
  struct Row {
    const char* file;
    std::string damaged;
    const char* said;
  } rows[] = {
      {"ClanList.bin", "1.101\n2\n2\n0\nFreelancer,[DefaultClan],ss_neu_grp,0\nli_n_grp,0.000000\n",
       "it ends within clan 1 of the 2"},
      {"PlyrList.bin", "1.101\n5000\n[nh]Bob\n2\nHawks\n" + bob_ + "\n", "it lists 5000 players, more than the 1000"},
      {"PlyrList.bin", "", "its version line is not a number"},
  };
  for (const Row& row : rows) {
    WriteBytes(program_ + "/" + row.file, row.damaged);
    // A command that writes (list writes nothing, not even the damaged copy).
    EXPECT_EQ(Run({"scan"}), cli::kExitOk) << row.file;
    EXPECT_NE(err_.find(std::string(row.file) + " is damaged: " + row.said), std::string::npos) << err_;
    EXPECT_NE(err_.find(std::string(row.file) + ".damaged"), std::string::npos) << err_;
    EXPECT_EQ(ReadBytes(program_ + "/" + row.file + ".damaged"), row.damaged) << row.file;
  }
}

TEST_F(MishapsTest, TemporaryFilesOfAKilledRunAreRemovedAndNeverTakenForSaves) {
  const std::string leftover = NewTemporaryFileName();
  WriteBytes(program_ + "/" + leftover, "half a roster");
  // One in an account folder, as large as a save file and holding one.
  WriteBytes(server_ + "/acct/" + leftover, CharacterFileBytes("Ghost", {"house = 0.1, li_n_grp"}));
  ASSERT_EQ(Run({"scan"}), cli::kExitOk) << err_;
  EXPECT_FALSE(Exists(program_ + "/" + leftover));
  EXPECT_FALSE(Exists(server_ + "/acct/" + leftover));
  EXPECT_EQ(PlayerList().find("Ghost"), std::string::npos);
}

TEST_F(MishapsTest, AReplacedSaveKeepsItsOwnerGroupAndMode) {
  if (!CanActAsOtherUser()) GTEST_SKIP() << "needs root to give a file to another user";
  ASSERT_TRUE(GiveToOtherUser(bob_));
  ASSERT_EQ(::chmod(bob_.c_str(), 0640), 0);
  const std::string before = ReadBytes(bob_);
  ASSERT_EQ(Run({"validate", "[nh]Bob"}), cli::kExitOk);
  ASSERT_EQ(Run({"update"}), cli::kExitOk) << err_;
  EXPECT_FALSE(ReadBytes(bob_) == before);  // rewritten
  struct stat st;
  ASSERT_EQ(::stat(bob_.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, kOtherUserId);
  EXPECT_EQ(st.st_gid, kOtherGroupId);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// Rows that run the program as a user who cannot read some files (the wrong
// user, a file the game server keeps to itself).
TEST_F(MishapsTest, UnreadableIsNotGone) {
  if (!CanActAsOtherUser()) GTEST_SKIP() << "needs root to act as another user";
  ASSERT_EQ(Run({"validate", "[nh]Bob"}), cli::kExitOk);
  GiveEverythingToOtherUser();

  // A save file that the program's user cannot read: Bob stays a member, his
  // file is left as it is, and the others are updated.
  ASSERT_EQ(::chown(bob_.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(bob_.c_str(), 0600), 0);
  const std::string bob = ReadBytes(bob_);
  EXPECT_EQ(RunAsOtherUser({"update"}), cli::kExitOk) << err_;
  EXPECT_NE(err_.find("bob.fl: Permission denied"), std::string::npos) << err_;
  EXPECT_NE(err_.find("bob.fl: not updated: it cannot be read"), std::string::npos) << err_;
  EXPECT_TRUE(ReadBytes(bob_) == bob);
  EXPECT_NE(PlayerList().find("[nh]Bob\n2\nHawks\n" + bob_ + "\n"), std::string::npos) << PlayerList();
  EXPECT_NE(ReadCharacterLines(amy_), std::vector<std::string>{});
  GiveToOtherUser(bob_);

  // An account folder that cannot be read: its players stay.
  const std::string acct2 = server_ + "/acct2";
  ASSERT_EQ(::chown(acct2.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(acct2.c_str(), 0700), 0);
  EXPECT_EQ(RunAsOtherUser({"scan"}), cli::kExitOk) << err_;
  EXPECT_NE(err_.find("acct2: Permission denied"), std::string::npos) << err_;
  EXPECT_NE(PlayerList().find("\nCid\n"), std::string::npos) << PlayerList();
  ::chmod(acct2.c_str(), 0755);
  GiveToOtherUser(acct2);

  // A roster file that cannot be read: the program stops before it could
  // replace it.
  const std::string players = program_ + "/PlyrList.bin";
  ASSERT_EQ(::chown(players.c_str(), 0, 0), 0);
  ASSERT_EQ(::chmod(players.c_str(), 0600), 0);
  const std::string roster = ReadBytes(players);
  EXPECT_EQ(RunAsOtherUser({"update"}), cli::kExitFailed);
  EXPECT_NE(err_.find("PlyrList.bin: Permission denied"), std::string::npos) << err_;
  EXPECT_NE(err_.find("stops here"), std::string::npos) << err_;
  EXPECT_EQ(ReadBytes(players), roster);
  EXPECT_TRUE(ReadBytes(bob_) == bob);
}

}  // namespace
}  // namespace rm::test
