// The scan and the update run over account folders that the game server's own,
// less trusted user can write. Each test plays that user (a child process that
// has become "nobody", where the test runs as root) and checks that the program,
// running as root, writes nothing outside the accounts folder, discloses nothing
// and does not hang.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "operations/player_update.h"
#include "operations/program_startup.h"
#include "operations/server_scan.h"
#include "playerfiles/character_lines.h"
#include "streams/flag_bits.h"
#include "tests/operations/operations_fixture.h"
#include "tests/support/other_user.h"

namespace rm::test {
namespace {

namespace fs = std::filesystem;

class HostileFoldersTest : public OperationsTest {
 protected:
  HostileFoldersTest() {
    // A file of root's outside the accounts folder that reads like a save file,
    // the worst case: the program would take it for one if it ever got there.
    fs::create_directory(dir_.File("private"));
    victim_ = dir_.File("private") + kPathSeparator + "victim.fl";
    victim_bytes_ = WriteCharacterFile(victim_, "Root", {"house = 0.5, li_n_grp", "secret = root's own"});
    ::chmod(victim_.c_str(), 0600);
    account_ = server_.AddAccount("acct");
    // The attacker's own character, a validated member of Hawks, so that the
    // update run writes in the attacker's folder.
    own_ = AddCharacter("acct", "own.fl", "[NH]Mallory");
    // The game server's user owns the accounts folder and everything in it.
    if (CanActAsOtherUser()) {
      GiveToOtherUser(server_.root());
      GiveToOtherUser(account_);
      GiveToOtherUser(own_);
    }
  }

  // Runs action as the attacker where the test can act as another user.
  bool AsAttacker(const std::function<bool()>& action) {
    return CanActAsOtherUser() ? RunAsOtherUser(action) : action();
  }

  // A scan and an update run, as the automatic mode does them.
  void ScanAndUpdate() {
    ScanServer(context_);
    for (uint32_t p = 0; p < store_->NumPlayers; ++p) {
      if (store_->PlayerName[p] == "[NH]Mallory") {
        store_->PlayerClan[p] = "Hawks";
        store_->PlayerStatus[p] = StatusValidated;
      }
    }
    RunPlayerUpdate(context_);
  }

  void ExpectVictimUntouched() {
    EXPECT_EQ(ReadBytes(victim_), victim_bytes_);
    struct stat st;
    ASSERT_EQ(::stat(victim_.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_TRUE(TemporaryFilesIn(dir_.File("private")).empty());
  }

  // Whether any file in the attacker's folder holds the victim's secret line.
  bool SecretDisclosed() {
    for (const auto& entry : fs::directory_iterator(account_)) {
      if (entry.is_symlink() || !entry.is_regular_file()) continue;
      for (const std::string& line : ReadCharacterLines(entry.path().string())) {
        if (line == "secret = root's own") return true;
      }
    }
    return false;
  }

  std::string victim_;
  std::string victim_bytes_;
  std::string account_;
  std::string own_;
};

TEST_F(HostileFoldersTest, ALinkAtTheOldTemporaryNameCannotRedirectTheUpdate) {
  const std::string planted = own_ + "~";
  ASSERT_TRUE(AsAttacker([&] { return ::symlink(victim_.c_str(), planted.c_str()) == 0; }));
  ScanAndUpdate();
  ExpectVictimUntouched();
  // The attacker's save was rewritten, and is still the attacker's.
  EXPECT_NE(ReadCharacterLines(own_), std::vector<std::string>{});
  struct stat st;
  ASSERT_EQ(::stat(own_.c_str(), &st), 0);
  if (CanActAsOtherUser()) {
    EXPECT_EQ(st.st_uid, kOtherUserId);
  }
  EXPECT_TRUE(TemporaryFilesIn(account_).empty());
}

TEST_F(HostileFoldersTest, ALinkedAccountFolderIsNeitherScannedNorWritten) {
  const std::string linked = server_.root() + "linked";
  const std::string target = dir_.File("private");
  ASSERT_TRUE(AsAttacker([&] { return ::symlink(target.c_str(), linked.c_str()) == 0; }));
  ScanAndUpdate();
  EXPECT_EQ(helpers_.FindPlayer("Root"), NotFound);
  ExpectVictimUntouched();
}

TEST_F(HostileFoldersTest, ALinkedSaveIsNeitherReadNorCopied) {
  const std::string link = account_ + "stolen.fl";
  ASSERT_TRUE(AsAttacker([&] { return ::symlink(victim_.c_str(), link.c_str()) == 0; }));
  ScanAndUpdate();
  EXPECT_EQ(helpers_.FindPlayer("Root"), NotFound);
  EXPECT_TRUE(fs::is_symlink(link));
  ExpectVictimUntouched();
  EXPECT_FALSE(SecretDisclosed());
}

TEST_F(HostileFoldersTest, AnAccountFolderSwappedForALinkAfterTheScanIsNotWritten) {
  ScanServer(context_);
  uint32_t mallory = helpers_.FindPlayer("[NH]Mallory");
  ASSERT_NE(mallory, NotFound);
  store_->PlayerClan[mallory] = "Hawks";
  store_->PlayerStatus[mallory] = StatusValidated;
  // Between the scan and the update the attacker moves the folder away and puts
  // a link to root's folder in its place, with root's file under the save's name.
  fs::copy_file(victim_, dir_.File("private") + kPathSeparator + "own.fl");
  const std::string moved = server_.root() + "moved";
  const std::string folder = account_.substr(0, account_.size() - 1);
  const std::string target = dir_.File("private");
  ASSERT_TRUE(AsAttacker([&] {
    return ::rename(folder.c_str(), moved.c_str()) == 0 && ::symlink(target.c_str(), folder.c_str()) == 0;
  }));
  const std::string copy_bytes = ReadBytes(dir_.File("private") + kPathSeparator + "own.fl");
  UpdateSummary summary = RunPlayerUpdate(context_);
  EXPECT_EQ(summary.written, 0u);
  EXPECT_EQ(ReadBytes(dir_.File("private") + kPathSeparator + "own.fl"), copy_bytes);
  ExpectVictimUntouched();
}

TEST_F(HostileFoldersTest, AFifoNamedLikeASaveDoesNotHoldTheScan) {
  const std::string fifo = account_ + "pipe.fl";
  ASSERT_TRUE(AsAttacker([&] { return ::mkfifo(fifo.c_str(), 0666) == 0; }));
  // The scan runs in a child with a time limit: a read that waited on the FIFO
  // would never end.
  EXPECT_TRUE(RunWithTimeLimit(
      [&] { return ScanServer(context_) == ScanResult::kCompleted && helpers_.FindPlayer("[NH]Mallory") != NotFound; },
      20));
}

TEST_F(HostileFoldersTest, ASaveReplacedByAFifoDoesNotHoldTheStart) {
  // The roster knows the attacker's save; before the next start the attacker
  // puts a FIFO in its place. Start-up reads every known save file.
  ScanServer(context_);
  ASSERT_TRUE(helpers_.SavePlayerList());
  ASSERT_TRUE(AsAttacker([&] { return ::unlink(own_.c_str()) == 0 && ::mkfifo(own_.c_str(), 0666) == 0; }));
  EXPECT_TRUE(RunWithTimeLimit(
      [&] {
        std::unique_ptr<RosterStore> store = MakeRosterStore();
        ZTFileIO io(env_);
        QUIL_HelperFuncs helpers(*store, io);
        RecordingWindow window(env_, *store);
        RosterContext context{*store, io, helpers, env_, window};
        store->ProgramFolder = store_->ProgramFolder;
        store->AccountsRoot = store_->AccountsRoot;
        LoadRosterAtStartup(context);
        ScanServer(context);
        return true;
      },
      20));
}

TEST_F(HostileFoldersTest, HugeAndDecompressingSavesAreRefusedAndNamed) {
  // A sparse file of 1 GiB (no disk taken) and a small compressed file whose
  // content is larger than the cap.
  const std::string sparse = account_ + "sparse.fl";
  ASSERT_TRUE(AsAttacker([&] {
    int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0644);
    bool ok = fd >= 0 && ::ftruncate(fd, 1ll << 30) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
  }));
  io_.SetMaxSaveFileBytes(100000);
  const std::string packed = account_ + "packed.fl";
  {
    ZTFileIO writer(env_);
    // Text that compresses well, but not so well that the file falls below the
    // 2047 bytes of a character file: a block of varied letters, repeated.
    std::string block;
    for (int i = 0; i < 1000; ++i) block += static_cast<char>('a' + (i * 7919 + i / 13) % 26);
    std::string content = CharacterFileText("Packed", {});
    for (int i = 0; i < 200; ++i) content += block + "\n";
    ASSERT_TRUE(writer
                    .WriteWholeFile(packed, COMPRESS_LZW,
                                    [&](CCompressedFile& stream) {
                                      stream.WriteData(content.data(), static_cast<uint32_t>(content.size()));
                                    })
                    .ok());
    ASSERT_LT(fs::file_size(packed), 100000u);
    ASSERT_GT(fs::file_size(packed), 2047u);
  }
  EXPECT_EQ(ScanServer(context_), ScanResult::kCompleted);
  EXPECT_EQ(helpers_.FindPlayer("Packed"), NotFound);
  EXPECT_NE(helpers_.FindPlayer("[NH]Mallory"), NotFound);
  ASSERT_EQ(window_.problems.size(), 2u) << (window_.problems.empty() ? "" : window_.problems[0]);
  EXPECT_NE(window_.problems[0].find(packed), std::string::npos) << window_.problems[0];
  EXPECT_NE(window_.problems[1].find(sparse), std::string::npos) << window_.problems[1];
}

TEST_F(HostileFoldersTest, AllLineTablesTogetherStayBelowTheirCap) {
  // Many names of one large file of the attacker's own: each read is within the
  // size cap, but together they would hold the file's lines many times.
  const std::string big = account_ + "big.fl";
  WriteCharacterFile(big, "Big", {std::string(50000, 'b')});
  for (int i = 0; i < 5; ++i) {
    const std::string name = account_ + "big" + std::to_string(i) + ".fl";
    ASSERT_EQ(::link(big.c_str(), name.c_str()), 0);
  }
  io_.SetMaxRosterLineBytes(160000);
  EXPECT_EQ(ScanServer(context_), ScanResult::kCompleted);
  uint64_t total = 0;
  for (uint32_t p = 0; p < store_->NumPlayers; ++p) total += store_->Lines[p].TextBytes();
  EXPECT_LE(total, 160000u);
  EXPECT_EQ(store_->NumPlayers, 4u);  // three names of the big file, and Mallory
  EXPECT_EQ(window_.problems.size(), 3u);
}

TEST_F(HostileFoldersTest, NothingIsWrittenWhenTheScanDidNotComplete) {
  // A roster that names a file outside the accounts folder, and a server on
  // which the scan finds no character files: the update must write nothing.
  fs::remove(own_);
  store_->NumPlayers = 1;
  store_->InitPlayerSlot(0, "Root", victim_, "Hawks", StatusValidated);
  ParseCharacterFileToSlot(*store_, io_, victim_, 0);
  EXPECT_EQ(ScanServer(context_), ScanResult::kAborted);
  UpdateSummary summary = RunPlayerUpdate(context_);
  EXPECT_TRUE(summary.scan_incomplete);
  EXPECT_EQ(summary.written, 0u);
  ExpectVictimUntouched();
}

TEST_F(HostileFoldersTest, AFileOutsideTheAccountsFolderIsNeverWritten) {
  ScanServer(context_);
  // Even when a player looks as if the scan had met it, a path that leads out
  // of the accounts folder is not written.
  const std::string escape = server_.root() + "acct" + kPathSeparator + ".." + kPathSeparator + ".." +
                             kPathSeparator + "private" + kPathSeparator + "victim.fl";
  uint32_t p = store_->NumPlayers++;
  store_->InitPlayerSlot(p, "Root", escape, "Hawks", StatusValidated);
  SetFlagBit(store_->PlayerScanFlags[p], SeenInScan);
  ParseCharacterFileToSlot(*store_, io_, escape, p);
  ASSERT_GT(store_->Lines[p].Count(), 0u);
  RunPlayerUpdate(context_);
  ExpectVictimUntouched();
}

}  // namespace
}  // namespace rm::test
