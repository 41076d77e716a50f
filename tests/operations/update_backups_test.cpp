/*
 * Tests the backups kept by player update runs. It covers the manifest text format round trip and
 * its rejection of damaged text, the confinement of manifest paths below a folder, and the UTC run
 * names. It then runs the whole cycle through a fixture with two characters in one account. Each
 * Update call runs the player update command and then rescans, so the next call sees what was
 * written. The tests check that a run keeps the bytes it replaced, makes no backup when nothing
 * changes or when backups are off, keeps only the newest runs, writes nothing it could not back
 * up, and restores without overwriting later changes or leaving the accounts folder.
 */
#include "operations/update_backups.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "operations/backup_restore.h"
#include "operations/clan_membership.h"
#include "operations/player_update.h"
#include "operations/server_scan.h"
#include "playerfiles/save_file_io.h"
#include "tests/operations/operations_fixture.h"

namespace rm::test {
namespace {

TEST(BackupManifestTest, RoundTripsAnyPathAndRefusesDamage) {
  // The second entry puts a tab, a backslash and a newline into the path, so the round trip passes
  // only if the format escapes the characters it uses to separate fields and lines.
  const std::vector<BackupEntry> entries = {{"0a1b/05f1.fl", 2100, 0x0123456789abcdefull, 2200, 42},
                                            {"odd\tname\\with\nbreaks.fl", 1, 2, 3, 4}};
  std::vector<BackupEntry> read;
  ASSERT_TRUE(ParseBackupManifest(FormatBackupManifest(entries), &read));
  ASSERT_EQ(read.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(read[i].path, entries[i].path);
    EXPECT_EQ(read[i].old_size, entries[i].old_size);
    EXPECT_EQ(read[i].old_hash, entries[i].old_hash);
    EXPECT_EQ(read[i].new_size, entries[i].new_size);
    EXPECT_EQ(read[i].new_hash, entries[i].new_hash);
  }
  // Each of these must fail: an empty text, a wrong first line, an entry with four fields instead
  // of five, a field that is not a number, and a path with a backslash followed by q.
  for (const char* damaged : {"", "something else\n", "rostermill backup 1\nheader\na.fl\t1\t2\t3\n",
                              "rostermill backup 1\nheader\na.fl\tx\t2\t3\t4\n",
                              "rostermill backup 1\nheader\na\\q.fl\t1\t2\t3\t4\n"}) {
    EXPECT_FALSE(ParseBackupManifest(damaged, &read)) << damaged;
  }
}

TEST(BackupPathTest, OnlyPathsBelowTheFolder) {
  const std::string folder = std::string("base") + kPathSeparator;
  std::string path;
  // A relative path with forward slashes is joined below the folder using kPathSeparator.
  ASSERT_TRUE(PathBelow(folder, "acct/char.fl", &path));
  EXPECT_EQ(path, folder + "acct" + kPathSeparator + "char.fl");
  // Rejected cases: empty, parent steps anywhere, an absolute path, empty or "." components,
  // parent steps written with backslashes, a drive-relative name, and a trailing slash that names
  // no file.
  for (const char* outside : {"", "../x.fl", "acct/../../x.fl", "/etc/passwd", "acct//x.fl", "acct/./x.fl",
                              "acct\\..\\x.fl", "C:x.fl", "acct/"}) {
    EXPECT_FALSE(PathBelow(folder, outside, &path)) << outside;
  }
}

TEST(BackupRunNameTest, UtcDateAndTimeThatSortAsTimes) {
  using namespace std::chrono;
  // 2026-12-13 08:05:09 UTC gives "2026-12-13T08-05-09Z", with zero-padded fixed-width fields, so
  // sorting the names as strings sorts them by time.
  const sys_seconds when = sys_days{2026y / December / 13} + 8h + 5min + 9s;
  EXPECT_EQ(BackupRunName(when), "2026-12-13T08-05-09Z");
}

class UpdateBackupsTest : public OperationsTest {
 protected:
  UpdateBackupsTest() {
    bob_ = AddCharacter("acct", "bob.fl", "[NH]Bob");
    amy_ = AddCharacter("acct", "amy.fl", "Amy");
    Rescan();
    ValidateSelected(context_, "[NH]Bob", 0);
  }
  void Rescan() {
    ScanServer(context_);
    MatchClans(*store_);
  }
  UpdateSummary Update() {
    UpdateSummary summary = RunPlayerUpdateCommand(context_);
    Rescan();  // as the next cycle reads the files
    return summary;
  }
  std::vector<std::string> Runs() { return BackupRunNames(context_); }

  std::string bob_;
  std::string amy_;
};

TEST_F(UpdateBackupsTest, ARunThatChangesFilesKeepsWhatItReplaced) {
  const std::string old_bob = ReadBytes(bob_);
  const std::string old_amy = ReadBytes(amy_);
  UpdateSummary first = Update();
  // Both characters' files are rewritten by the first run, so both old versions must be kept.
  ASSERT_EQ(first.written, 2u);
  ASSERT_EQ(Runs().size(), 1u);
  // The run folder is the backups folder plus the run name and a separator, and the kept copies
  // keep the account layout below it.
  EXPECT_EQ(first.backup_folder, BackupsFolder(*store_) + Runs()[0] + kPathSeparator);
  EXPECT_EQ(ReadBytes(first.backup_folder + "acct" + kPathSeparator + "bob.fl"), old_bob);
  EXPECT_EQ(ReadBytes(first.backup_folder + "acct" + kPathSeparator + "amy.fl"), old_amy);
  std::vector<BackupEntry> entries;
  ASSERT_TRUE(ParseBackupManifest(ReadBytes(first.backup_folder + kBackupManifestName), &entries));
  ASSERT_EQ(entries.size(), 2u);
  // This test does not fix the order of the manifest entries, so the expected hash is chosen by
  // the entry's path.
  EXPECT_EQ(entries[0].old_hash, HashFileBytes(entries[0].path == "acct/bob.fl" ? old_bob : old_amy));

  // Nothing to change: nothing written, no new backup.
  UpdateSummary second = Update();
  // With both files unchanged, no run folder is made and the run count stays at one.
  EXPECT_EQ(second.written, 0u);
  EXPECT_EQ(second.unchanged, 2u);
  EXPECT_TRUE(second.backup_folder.empty());
  EXPECT_EQ(Runs().size(), 1u);
}

TEST_F(UpdateBackupsTest, WithoutHardLinksTheOldVersionIsCopied) {
  // Hard linking fails in the env, so the old bytes can only reach the backup by copying, and the
  // kept copy must still equal the original.
  env_.hard_link_status = Status(Status::Code::kIOError, "no hard links on this file system");
  const std::string old_bob = ReadBytes(bob_);
  UpdateSummary summary = Update();
  ASSERT_EQ(summary.written, 2u);
  EXPECT_EQ(ReadBytes(summary.backup_folder + "acct" + kPathSeparator + "bob.fl"), old_bob);
}

TEST_F(UpdateBackupsTest, NoFileIsReplacedThatCouldNotBeKept) {
  // A plain file is written at the backups folder's path (without its trailing separator), so no
  // run folder can be made; every write is then refused, Bob's file keeps its bytes, and the
  // reason given names the backup.
  WriteBytes(BackupsFolder(*store_).substr(0, BackupsFolder(*store_).size() - 1), "a file, not a folder");
  const std::string old_bob = ReadBytes(bob_);
  UpdateSummary summary = Update();
  EXPECT_EQ(summary.written, 0u);
  EXPECT_EQ(summary.failed, 2u);
  EXPECT_EQ(ReadBytes(bob_), old_bob);
  ASSERT_FALSE(summary.not_updated.empty());
  EXPECT_NE(DescribeNotUpdated(summary.not_updated[0]).find("could not keep a backup"), std::string::npos);
}

TEST_F(UpdateBackupsTest, NoBackupsWhenTurnedOffAndOnlyTheLastOnesKept) {
  // A kept_backups of 0 turns backups off: this update writes files but creates no run.
  context_.kept_backups = 0;
  Update();
  EXPECT_TRUE(Runs().empty());
  context_.kept_backups = 2;
  for (float rep : {0.1f, 0.2f, 0.3f}) {
    // Each pass writes a new reputation into clan index 2 for every faction, which changes only
    // Bob's file, so the three updates make three runs.
    for (uint32_t f = 0; f < kMaxFactions; ++f) store_->ClanRep[2][f] = rep;
    ASSERT_EQ(Update().written, 1u);  // Bob's clan changed
  }
  const std::vector<std::string> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  // The newest two: the third run's kept version has reputation 0.2.
  std::string third = ReadBytes(BackupsFolder(*store_) + runs[1] + kPathSeparator + "acct" + kPathSeparator + "bob.fl");
  // Only the length is compared with the current file; the reputation bytes inside the kept copy
  // are not checked.
  EXPECT_EQ(third.size(), ReadBytes(bob_).size());
}

TEST_F(UpdateBackupsTest, RestorePutsTheKeptVersionsBackButNotOverLaterChanges) {
  const std::string old_bob = ReadBytes(bob_);
  const std::string old_amy = ReadBytes(amy_);
  ASSERT_EQ(Update().written, 2u);
  // Amy's file changes after the run (the game saved it).
  const std::string amy_later = ReadBytes(amy_) + "; saved by the game\n";
  // Amy's file grows after the run, so it no longer matches the size and hash the manifest
  // recorded for the written version.
  WriteBytes(amy_, amy_later);

  std::vector<RestoredFile> files;
  // The request names no run and no character, and the fixture has just one run, so that run is
  // restored: Bob's file comes back and Amy's is reported as changed and left as the game saved
  // it.
  ASSERT_TRUE(RestoreBackupRun(context_, RestoreRequest{}, &files).ok());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(ReadBytes(bob_), old_bob);
  EXPECT_EQ(ReadBytes(amy_), amy_later);
  for (const RestoredFile& file : files) {
    EXPECT_EQ(file.result, file.path == "acct/bob.fl" ? RestoreResult::kRestored : RestoreResult::kChangedSince);
  }

  // --only by the character's name, forced.
  RestoreRequest only{"", "Amy", true};
  ASSERT_TRUE(RestoreBackupRun(context_, only, &files).ok());
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].result, RestoreResult::kRestored);
  EXPECT_EQ(ReadBytes(amy_), old_amy);
  // An unknown character and a run name with no folder each fail the whole call.
  EXPECT_FALSE(RestoreBackupRun(context_, RestoreRequest{"", "Nobody", false}, &files).ok());
  EXPECT_FALSE(RestoreBackupRun(context_, RestoreRequest{"1999-01-01T00-00-00Z", "", false}, &files).ok());
}

TEST_F(UpdateBackupsTest, ACraftedManifestCannotLeadOutOfTheAccountsFolder) {
  ASSERT_EQ(Update().written, 2u);
  const std::string run = BackupsFolder(*store_) + Runs()[0] + kPathSeparator;
  WriteBytes(run + kBackupManifestName,
             FormatBackupManifest({{"../program/PlyrList.bin", 1, 2, 3, 4}, {"acct/bob.fl", 1, 2, 3, 4}}));
  WriteBytes(store_->ProgramFolder + "PlyrList.bin", "the roster");
  const std::string roster = ReadBytes(store_->ProgramFolder + "PlyrList.bin");
  const std::string bob = ReadBytes(bob_);
  std::vector<RestoredFile> files;
  // Even forced, the escaping entry fails and the invented entry is refused, so neither the roster
  // file nor Bob's file changes.
  ASSERT_TRUE(RestoreBackupRun(context_, RestoreRequest{"", "", true}, &files).ok());
  ASSERT_EQ(files.size(), 2u);
  EXPECT_EQ(files[0].result, RestoreResult::kFailed);
  EXPECT_EQ(files[1].result, RestoreResult::kKeptCopyDamaged);  // the checksum does not match
  EXPECT_EQ(ReadBytes(store_->ProgramFolder + "PlyrList.bin"), roster);
  EXPECT_EQ(ReadBytes(bob_), bob);
}

}  // namespace
}  // namespace rm::test
