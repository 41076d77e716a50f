/*
 * Checks how account folders are listed and how paths are split and chosen. SplitPath cuts a path
 * into folder, name and extension. ListFolder and AddFolderEntry fill the file IO object's entry
 * list, up to kMaxFolderEntries. BrowseForFile sends a request to the env's file dialog and splits
 * the answer into the same three parts. The fixture builds its ZTFileIO on a TestEnv, which
 * records each dialog request and replays queued answers; a fault-injecting env supplies a made-up
 * folder too large to create on disk.
 */
#include "playerfiles/account_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/fault_injecting_env.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace rm {
namespace {

TEST(SplitPathTest, FolderNameAndExtension) {
  struct Case {
    std::string path, folder, name, extension;
  };
  // Either kind of separator ends the folder, and the extension starts at the last dot of the
  // name. A path with no separator gets the folder "..\\" once it is longer than two characters,
  // while "ab" and "" give three empty parts.
  const std::vector<Case> cases = {
      {"C:\\Accts\\abc.fl", "C:\\Accts\\", "abc", ".fl"},
      {"abc.fl", "..\\", "abc", ".fl"},
      {"C:\\Accts\\ab", "C:\\Accts\\", "ab", ""},
      {"C:\\x.y.fl", "C:\\", "x.y", ".fl"},
      {"/srv/accts/abc.fl", "/srv/accts/", "abc", ".fl"},
      {"C:\\Accts\\.fl", "C:\\Accts\\", ".fl", ""},  // position 0 of the name is never examined
      {"C:\\Accts\\", "C:\\Accts\\", "", ""},
      {"\\abc.fl", "..\\", "\\abc", ".fl"},          // position 0 of the path is never examined
      {"ab", "", "", ""},
      {"", "", "", ""},
      {"abc", "..\\", "abc", ""},
  };
  for (const Case& c : cases) {
    PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.Folder, c.folder) << c.path;
    EXPECT_EQ(parts.Name, c.name) << c.path;
    EXPECT_EQ(parts.Extension, c.extension) << c.path;
  }
}

class AccountFoldersTest : public ::testing::Test {
 protected:
  // env_ is declared before io_ so that it is built first, since io_ is constructed from it.
  test::TestEnv env_;
  ZTFileIO io_{env_};
  test::TempDir dir_;
};

TEST_F(AccountFoldersTest, ListsEntriesWithFullPathsAndSizes) {
  test::ServerBuilder server(dir_.path());
  server.AddAccount("acc1");
  test::WriteBytes(dir_.File("file.txt"), "12345");
  // Each entry carries the folder prefixed to its name. The account made by the builder lists with
  // size 0, while the file lists with its five bytes.
  ListFolder(io_, dir_.path());
  const std::vector<FolderEntry>& entries = io_.FolderEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].path, dir_.File("acc1"));
  EXPECT_EQ(entries[0].size, 0u);
  EXPECT_EQ(entries[1].path, dir_.File("file.txt"));
  EXPECT_EQ(entries[1].size, 5u);

  // Listing a folder that does not exist leaves the list empty, replacing the two entries of the
  // call above.
  ListFolder(io_, dir_.File("missing") + "/");
  EXPECT_TRUE(io_.FolderEntries().empty());
}

TEST_F(AccountFoldersTest, AddFolderEntrySkipsDotsAndStopsAtTheCapacity) {
  // The dot entries and an empty name are skipped yet still return true, so a listing goes on past
  // them.
  EXPECT_TRUE(AddFolderEntry(io_, "d/", ".", 0));
  EXPECT_TRUE(AddFolderEntry(io_, "d/", "..", 0));
  EXPECT_TRUE(AddFolderEntry(io_, "d/", "", 0));
  EXPECT_TRUE(io_.FolderEntries().empty());
  for (uint32_t i = 0; i < kMaxFolderEntries; ++i) ASSERT_TRUE(AddFolderEntry(io_, "d/", "e", i));
  // Once kMaxFolderEntries entries are held, the next add returns false and adds nothing.
  EXPECT_FALSE(AddFolderEntry(io_, "d/", "more", 1));
  EXPECT_EQ(io_.FolderEntries().size(), kMaxFolderEntries);
}

// A folder of many entries, made up instead of created on disk.
class ManyEntriesEnv : public FaultInjectingEnv {
 public:
  ManyEntriesEnv(Env& base, uint32_t count) : FaultInjectingEnv(base), count_(count) {}
  Status ListFolder(const std::string&, const ListFolderOptions&,
                    const std::function<bool(const std::string&, uint32_t)>& visit) override {
    // As in a real listing, the dot entries come first, and a visitor that answers false at any
    // point ends the listing.
    if (!visit(".", 0) || !visit("..", 0)) return Status::Ok();
    for (uint32_t i = 0; i < count_; ++i) {
      if (!visit("e" + std::to_string(i), i)) break;
    }
    return Status::Ok();
  }

 private:
  uint32_t count_;
};

TEST_F(AccountFoldersTest, ListingKeeps15000EntriesAndDropsTheRest) {
  // Both at exactly the capacity and with one entry more, the list holds 15000 entries ending at
  // e14999, so the extra entry is dropped rather than replacing one.
  for (uint32_t count : {kMaxFolderEntries, kMaxFolderEntries + 1}) {
    ManyEntriesEnv env(env_.platform(), count);
    ZTFileIO io(env);
    ListFolder(io, "root/");
    ASSERT_EQ(io.FolderEntries().size(), kMaxFolderEntries);
    EXPECT_EQ(io.FolderEntries().back().path, "root/e14999");
  }
}

TEST_F(AccountFoldersTest, BrowseShowsTheDialogAndSplitsTheChoice) {
  env_.file_dialog_answers.push_back({true, "C:\\Games\\Accts\\MultiPlayer\\accounts.cfg"});
  BrowseResult result = BrowseForFile(io_, "Find MP files", "accounts", "cfg", "Configuration", "", FileDialogKind::kOpen);
  ASSERT_EQ(env_.file_dialogs.size(), 1u);
  const FileDialogRequest& request = env_.file_dialogs[0];
  EXPECT_TRUE(request.open);
  EXPECT_EQ(request.flags, 6u);
  // The filter pairs the description and extension with an all-files entry. The default file is
  // the name joined to the extension with a dot.
  EXPECT_EQ(request.filter, "Configuration (*.cfg)|*.cfg|All Files (*.*)|*.*|");
  EXPECT_EQ(request.title, "Find MP files");
  EXPECT_EQ(request.default_file, "accounts.cfg");
  EXPECT_EQ(request.initial_folder, "");
  EXPECT_EQ(result.Chosen, 1);
  EXPECT_EQ(result.Path, "C:\\Games\\Accts\\MultiPlayer\\accounts.cfg");
  EXPECT_EQ(result.Folder, "C:\\Games\\Accts\\MultiPlayer\\");
  EXPECT_EQ(result.Name, "accounts");
  EXPECT_EQ(result.Extension, ".cfg");
}

TEST_F(AccountFoldersTest, ACancelledDialogChoosesNothing) {
  // No answer is queued, so the dialog is cancelled. An empty name gives an empty default file,
  // while the start folder is still passed through.
  BrowseResult result = BrowseForFile(io_, "", "", "cfg", "Configuration", "/start", FileDialogKind::kOpen);
  ASSERT_EQ(env_.file_dialogs.size(), 1u);
  EXPECT_EQ(env_.file_dialogs[0].default_file, "");
  EXPECT_EQ(env_.file_dialogs[0].initial_folder, "/start");
  EXPECT_EQ(result.Chosen, 0);
  EXPECT_EQ(result.Path, "");
  EXPECT_EQ(result.Folder, "");
  EXPECT_EQ(result.Name, "");
  EXPECT_EQ(result.Extension, "");
}

TEST_F(AccountFoldersTest, ASaveDialogEnforcesTheExtension) {
  struct Case {
    const char* chosen;
    const char* path;
  };
  // A save appends ".cfg" unless the chosen path already ends in it, matched without regard to
  // case, so "list.txt" becomes "list.txt.cfg".
  const Case cases[] = {
      {"C:\\a\\list", "C:\\a\\list.cfg"},
      {"C:\\a\\list.cfg", "C:\\a\\list.cfg"},
      {"C:\\a\\LIST.CFG", "C:\\a\\LIST.CFG"},
      {"C:\\a\\list.txt", "C:\\a\\list.txt.cfg"},
      {"cfg", "cfg.cfg"},  // too short to carry ".cfg"
  };
  for (const Case& c : cases) {
    env_.file_dialog_answers.push_back({true, c.chosen});
    BrowseResult result = BrowseForFile(io_, "Save", "list", "cfg", "Configuration", "", FileDialogKind::kSave);
    EXPECT_FALSE(env_.file_dialogs.back().open);
    EXPECT_EQ(result.Path, c.path) << c.chosen;
  }
  // An open dialog takes the path as chosen.
  env_.file_dialog_answers.push_back({true, "C:\\a\\list"});
  EXPECT_EQ(BrowseForFile(io_, "Open", "list", "cfg", "Configuration", "", FileDialogKind::kOpen).Path, "C:\\a\\list");
}

}  // namespace
}  // namespace rm
