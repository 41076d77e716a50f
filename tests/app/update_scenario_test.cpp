// Preview, update, a second update and restore over a copy of the example
// server, through the real executable, as an administrator would try them.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "playerfiles/save_file_changes.h"
#include "playerfiles/save_file_io.h"
#include "tests/app/example_server_copy.h"

namespace rm::test {
namespace {

// Joins a gtest fixture with ExampleServerCopy, which supplies Run, Files, Changed and dir_. The
// using-declaration brings ExampleServerCopy's Run into this class's scope.
class UpdateScenarioTest : public ::testing::Test, public ExampleServerCopy {
 protected:
  using ExampleServerCopy::Run;

  // Splits raw save-file bytes into the character lines ForEachCharacterLine yields, so that
  // CompareSaveFileLines can compare two versions of one file.
  static std::vector<std::string> Lines(const std::string& bytes) {
    std::vector<std::string> lines;
    ForEachCharacterLine(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
    return lines;
  }
  // rfind at position 0 matches only a prefix, so only paths beginning with "server/" are kept.
  // This leaves out program-folder files, such as backups, that the same run writes.
  static std::set<std::string> SaveFiles(const std::set<std::string>& paths) {
    std::set<std::string> saves;
    for (const std::string& path : paths) {
      if (path.rfind("server/", 0) == 0) saves.insert(path);
    }
    return saves;
  }
};

TEST_F(UpdateScenarioTest, PreviewUpdateAgainAndRestore) {
  // The counts checked later (eight files written) depend on this validation of the whole clan
  // succeeding.
  ASSERT_EQ(Run({"--quiet", "validate-all", "--clan", "Night Hawks"}).exit_status, 0);
  const auto before_update = Files();

  // The preview writes nothing at all.
  Outcome preview = Run({"--quiet", "--format", "json", "update", "--dry-run"});
  ASSERT_EQ(preview.exit_status, 0) << preview.err;
  EXPECT_EQ(Changed(before_update, Files()), std::set<std::string>{});
  // The JSON plan is kept for comparison with the real run. Each entry under "files" carries a
  // path, its reputations, an optional rep_group and its left_out entries.
  const nlohmann::json plan = nlohmann::json::parse(preview.out);
  Outcome text_preview = Run({"--quiet", "update", "--dry-run"});
  EXPECT_NE(text_preview.out.find("Dry run, nothing written: 8 files written, 0 unchanged, 0 left alone, 0 failed"),
            std::string::npos)
      << text_preview.out;
  EXPECT_NE(text_preview.out.find("  house li_n_grp: 0.200000 -> 1.000000"), std::string::npos) << text_preview.out;

  // The real run changes exactly the files and lines the preview named.
  Outcome update = Run({"update"});
  ASSERT_EQ(update.exit_status, 0) << update.err;
  EXPECT_NE(update.out.find("8 files written, 0 unchanged, 0 left alone, 0 failed"), std::string::npos) << update.out;
  EXPECT_NE(update.out.find("The replaced versions are kept in " + dir_.File("program/backups/")), std::string::npos)
      << update.out;
  const auto after_update = Files();
  std::set<std::string> planned_files;
  for (const nlohmann::json& file : plan["files"]) {
    const std::string path = file["path"];
    // Planned paths are absolute. Removing the dir_.path() prefix gives the relative keys that
    // Files() uses.
    const std::string relative = path.substr(dir_.path().size());
    planned_files.insert(relative);
    // Diffs the file as it was before and after the real update, so each planned reputation change
    // must match a change actually made, in the same order.
    const SaveFileChanges made = CompareSaveFileLines(Lines(before_update.at(relative)), Lines(after_update.at(relative)));
    ASSERT_EQ(made.reputations.size(), file["reputations"].size()) << relative;
    for (std::size_t i = 0; i < made.reputations.size(); ++i) {
      const nlohmann::json& listed = file["reputations"][i];
      EXPECT_EQ(made.reputations[i].nickname, listed["nickname"]);
      // A null old or new value in the plan matches an empty string in the comparison's result.
      EXPECT_EQ(made.reputations[i].old_value, listed["old"].is_null() ? "" : listed["old"].get<std::string>());
      EXPECT_EQ(made.reputations[i].new_value, listed["new"].is_null() ? "" : listed["new"].get<std::string>());
    }
    // Where the plan names no rep_group change, the group must be left as it was.
    EXPECT_EQ(made.new_rep_group, file.contains("rep_group") ? file["rep_group"]["new"].get<std::string>()
                                                             : made.old_rep_group);
    EXPECT_EQ(made.left_out.size(), file["left_out"].size());
  }
  // Both directions are checked: every planned file changed, and no other save file did.
  EXPECT_EQ(planned_files, SaveFiles(Changed(before_update, after_update)));
  EXPECT_EQ(plan["written"], 8);

  // A second update has nothing to write, and keeps no backup.
  Outcome again = Run({"--quiet", "update"});
  // Compared in full, since --quiet leaves only the summary line.
  EXPECT_EQ(again.out, "0 files written, 8 unchanged, 0 left alone, 0 failed\n");
  EXPECT_EQ(SaveFiles(Changed(after_update, Files())), std::set<std::string>{});
  Outcome backups = Run({"backups"});
  EXPECT_EQ(backups.exit_status, 0);
  // The listing still holds a single run of eight files, so the second update added no backup run.
  EXPECT_NE(backups.out.find("  8 files  "), std::string::npos) << backups.out;
  EXPECT_EQ(std::count(backups.out.begin(), backups.out.end(), '\n'), 1) << backups.out;

  // Restore: every save file as it was before the first update.
  Outcome restore = Run({"--quiet", "restore"});
  EXPECT_EQ(restore.exit_status, 0) << restore.err;
  EXPECT_EQ(restore.out, "8 of 8 files restored\n");
  const auto restored = Files();
  for (const auto& [path, bytes] : before_update) {
    // Only save files must match their old bytes; program-folder files such as the backups are
    // expected to differ.
    if (path.rfind("server/", 0) == 0) {
      EXPECT_EQ(restored.at(path), bytes) << path;
    }
  }
}

TEST_F(UpdateScenarioTest, RefusalsOfBackupsAndRestore) {
  // Before any update there is no backup, so restore fails with status 1 and names the backup
  // folder.
  Outcome none = Run({"restore"});
  EXPECT_EQ(none.exit_status, 1);
  EXPECT_NE(none.err.find("no backups in " + dir_.File("program/backups/")), std::string::npos) << none.err;
  // Status 2 marks a command line that is refused: a --keep-backups value that is no number, and
  // JSON output without --dry-run.
  EXPECT_EQ(Run({"--keep-backups", "x", "update"}).exit_status, 2);
  EXPECT_EQ(Run({"--format", "json", "update"}).exit_status, 2);  // json only with --dry-run

  ASSERT_EQ(Run({"--quiet", "update"}).exit_status, 0);
  // A run name that matches no backup fails instead of falling back to another run.
  Outcome unknown = Run({"restore", "1999-01-01T00-00-00Z"});
  EXPECT_EQ(unknown.exit_status, 1);
  EXPECT_NE(unknown.err.find("no backup run '1999-01-01T00-00-00Z'"), std::string::npos) << unknown.err;
  Outcome nobody = Run({"restore", "--only", "Nobody"});
  EXPECT_EQ(nobody.exit_status, 1);
  EXPECT_NE(nobody.err.find("holds no save file of 'Nobody'"), std::string::npos) << nobody.err;

  // A file saved by the game since the run is left alone and named, unless --force.
  const std::string falcon = dir_.File("server/4e5f6a7b/21c9d1ef.fl");
  // The appended line imitates the game saving the character after the update, so the file no
  // longer matches what the update wrote.
  const std::string saved_later = ReadBytes(falcon) + "; later\n";
  WriteBytes(falcon, saved_later);
  Outcome changed = Run({"--quiet", "restore", "--only", "[nh]Falcon"});
  EXPECT_EQ(changed.exit_status, 1);
  EXPECT_NE(changed.err.find("4e5f6a7b/21c9d1ef.fl: changed since that run"), std::string::npos) << changed.err;
  EXPECT_EQ(ReadBytes(falcon), saved_later);
  // --only also accepts its value joined with "=". --force restores over the later bytes.
  EXPECT_EQ(Run({"--quiet", "restore", "--only=[nh]Falcon", "--force"}).exit_status, 0);
  EXPECT_NE(ReadBytes(falcon), saved_later);

  // With backups off, an update keeps none.
  ASSERT_EQ(Run({"--quiet", "rep", "set-all", "Night Hawks", "0.5"}).exit_status, 0);
  // The rep change gives this update something to write. With --keep-backups=0 it keeps no backup,
  // so the listing still has one line, the first run.
  ASSERT_EQ(Run({"--quiet", "--keep-backups=0", "update"}).exit_status, 0);
  Outcome listed = Run({"backups"});
  EXPECT_EQ(std::count(listed.out.begin(), listed.out.end(), '\n'), 1) << listed.out;
}

}  // namespace
}  // namespace rm::test
