// What every platform's Env promises, run against the Env this build was made for
// (PosixEnv on Linux, Win32Env on Windows).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/console_env.h"
#include "platform/env.h"
#include "tests/support/temp_dir.h"

namespace rm {
namespace {

class PlatformEnvTest : public testing::Test {
 protected:
  // The whole content of path read through the Env, or "<missing>".
  std::string ReadThroughEnv(const std::string& path) {
    std::unique_ptr<File> file = env_->OpenFile(path, FileMode::kRead);
    if (!file) return "<missing>";
    std::string bytes(static_cast<std::size_t>(file->Length()), '\0');
    EXPECT_EQ(file->Read(bytes.data(), static_cast<uint32_t>(bytes.size())), static_cast<int64_t>(bytes.size()));
    return bytes;
  }

  // Every entry of folder with its size, in the order the Env gave them.
  std::vector<std::pair<std::string, uint32_t>> List(const std::string& folder) {
    std::vector<std::pair<std::string, uint32_t>> entries;
    EXPECT_TRUE(env_->ListFolder(folder, [&](const std::string& name, uint32_t size) {
      entries.emplace_back(name, size);
      return true;
    }));
    return entries;
  }

  std::unique_ptr<Env> env_ = CreatePlatformEnv();
  test::TempDir dir_;
};

struct OpenCase {
  const char* label;
  FileMode mode;
  const char* before;  // null: the file does not exist
  bool opens;
  const char* after;   // the content after writing "XY" (when it opened); null: missing
};

TEST_F(PlatformEnvTest, OpenModesCreateTruncateOrKeepTheFile) {
  const OpenCase cases[] = {
      {"read, missing", FileMode::kRead, nullptr, false, nullptr},
      {"write, missing", FileMode::kWrite, nullptr, false, nullptr},
      {"create, missing", FileMode::kCreateWrite, nullptr, true, "XY"},
      {"write, existing", FileMode::kWrite, "abcdef", true, "XYcdef"},
      {"create, existing", FileMode::kCreateWrite, "abcdef", true, "XY"},
      {"read, existing", FileMode::kRead, "abcdef", true, "abcdef"},
  };
  for (const OpenCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::string path = dir_.File("file.bin");
    std::filesystem::remove(path);
    if (c.before != nullptr) test::WriteBytes(path, c.before);
    std::unique_ptr<File> file = env_->OpenFile(path, c.mode);
    ASSERT_EQ(file != nullptr, c.opens);
    if (file) {
      // A file opened for reading refuses writes and keeps its content.
      EXPECT_EQ(file->Write("XY", 2), c.mode != FileMode::kRead);
      EXPECT_TRUE(file->Close());
    }
    EXPECT_EQ(ReadThroughEnv(path), c.after != nullptr ? c.after : "<missing>");
  }
}

TEST_F(PlatformEnvTest, ReadStopsAtTheEndAndSeekCountsFromEachOrigin) {
  test::WriteBytes(dir_.File("digits"), "0123456789");
  std::unique_ptr<File> file = env_->OpenFile(dir_.File("digits"), FileMode::kRead);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Length(), 10);
  char buffer[16] = {};
  EXPECT_EQ(file->Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  EXPECT_EQ(file->Seek(1, SeekOrigin::kCurrent), 5);
  EXPECT_EQ(file->Seek(-3, SeekOrigin::kEnd), 7);
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 0);
  EXPECT_EQ(file->Seek(2, SeekOrigin::kBegin), 2);
  EXPECT_EQ(file->Seek(-1, SeekOrigin::kBegin), -1);
}

TEST_F(PlatformEnvTest, WrittenDataSyncsAndSurvivesClose) {
  std::string path = dir_.File("synced.txt");
  std::unique_ptr<File> file = env_->OpenFile(path, FileMode::kCreateWrite);
  ASSERT_TRUE(file);
  std::string data(100000, 'q');
  ASSERT_TRUE(file->Write(data.data(), static_cast<uint32_t>(data.size())));
  EXPECT_EQ(file->Length(), 100000);
  EXPECT_TRUE(file->Sync());
  EXPECT_TRUE(file->Close());
  EXPECT_TRUE(file->Close());  // closing twice is harmless
  EXPECT_EQ(test::ReadBytes(path), data);
}

TEST_F(PlatformEnvTest, AFolderDoesNotOpenAsAFile) {
  std::filesystem::create_directory(dir_.File("sub"));
  for (FileMode mode : {FileMode::kRead, FileMode::kWrite, FileMode::kCreateWrite}) {
    EXPECT_FALSE(env_->OpenFile(dir_.File("sub"), mode)) << static_cast<int>(mode);
  }
}

TEST_F(PlatformEnvTest, ReplaceFileSwapsInTheNewContent) {
  std::string target = dir_.File("PlyrList.bin");
  test::WriteBytes(target, "old roster");
  test::WriteBytes(dir_.File("PlyrList.tmp"), "new roster");
  ASSERT_TRUE(env_->ReplaceFile(dir_.File("PlyrList.tmp"), target));
  EXPECT_EQ(test::ReadBytes(target), "new roster");
  EXPECT_FALSE(test::Exists(dir_.File("PlyrList.tmp")));

  // Onto a name that does not exist yet.
  test::WriteBytes(dir_.File("a.tmp"), "first");
  ASSERT_TRUE(env_->ReplaceFile(dir_.File("a.tmp"), dir_.File("ClanList.bin")));
  EXPECT_EQ(test::ReadBytes(dir_.File("ClanList.bin")), "first");
}

TEST_F(PlatformEnvTest, AFailedReplaceLeavesTheTargetAsItWas) {
  std::string target = dir_.File("PlyrList.bin");
  test::WriteBytes(target, "old roster");
  EXPECT_FALSE(env_->ReplaceFile(dir_.File("missing.tmp"), target));
  EXPECT_EQ(test::ReadBytes(target), "old roster");
}

TEST_F(PlatformEnvTest, DeleteFileRemovesOnlyWhatExists) {
  test::WriteBytes(dir_.File("gone.fl"), "x");
  EXPECT_TRUE(env_->DeleteFile(dir_.File("gone.fl")));
  EXPECT_FALSE(test::Exists(dir_.File("gone.fl")));
  EXPECT_FALSE(env_->DeleteFile(dir_.File("gone.fl")));
}

TEST_F(PlatformEnvTest, ListFolderGivesFileSizesAndZeroForFolders) {
  test::WriteBytes(dir_.File("abc.fl"), "12345");
  test::WriteBytes(dir_.File("empty.txt"), "");
  std::filesystem::create_directory(dir_.File("account"));
  test::WriteBytes(dir_.File("account") + kPathSeparator + "inner.fl", "not listed");

  std::map<std::string, uint32_t> sizes;
  for (const auto& [name, size] : List(dir_.path())) sizes[name] = size;
  sizes.erase(".");  // reported by some systems, always as folders
  sizes.erase("..");
  std::map<std::string, uint32_t> expected = {{"abc.fl", 5}, {"account", 0}, {"empty.txt", 0}};
  EXPECT_EQ(sizes, expected);
}

TEST_F(PlatformEnvTest, ListFolderStopsWhenTheVisitorSaysSo) {
  for (const char* name : {"a", "b", "c"}) test::WriteBytes(dir_.File(name), name);
  int visits = 0;
  EXPECT_TRUE(env_->ListFolder(dir_.path(), [&](const std::string&, uint32_t) { return ++visits < 2; }));
  EXPECT_EQ(visits, 2);
}

TEST_F(PlatformEnvTest, ListFolderOfAMissingFolderFails) {
  bool visited = false;
  EXPECT_FALSE(env_->ListFolder(dir_.File("missing") + kPathSeparator, [&](const std::string&, uint32_t) {
    visited = true;
    return true;
  }));
  EXPECT_FALSE(visited);
}

TEST_F(PlatformEnvTest, OverLongPathsAreRefusedEverywhere) {
  std::string path = dir_.path();
  path.append(kMaxPathLength - path.size(), 'n');  // exactly kMaxPathLength characters
  ASSERT_EQ(path.size(), kMaxPathLength);
  for (FileMode mode : {FileMode::kRead, FileMode::kWrite, FileMode::kCreateWrite}) {
    EXPECT_FALSE(env_->OpenFile(path, mode)) << static_cast<int>(mode);
  }
  test::WriteBytes(dir_.File("short"), "kept");
  EXPECT_FALSE(env_->ReplaceFile(dir_.File("short"), path));
  EXPECT_EQ(test::ReadBytes(dir_.File("short")), "kept");
  EXPECT_FALSE(env_->ListFolder(path + kPathSeparator, [](const std::string&, uint32_t) { return true; }));
  EXPECT_FALSE(env_->OpenFile(std::string("a\0b", 3), FileMode::kCreateWrite));
  EXPECT_FALSE(env_->OpenFile("", FileMode::kRead));
}

TEST_F(PlatformEnvTest, PathsOfUpTo999CharactersWorkAndTheLimitIsNeverACut) {
  // Nested folders of 100-character names: only the whole path is long.
  std::string folder = dir_.path();
  while (folder.size() + 101 < kMaxPathLength - 20) {
    folder += std::string(100, 'f') + kPathSeparator;
    ASSERT_TRUE(std::filesystem::create_directory(folder));
  }
  std::string longest = folder + std::string(kMaxPathLength - 1 - folder.size(), 'x');
  std::string too_long = longest + "x";
  ASSERT_EQ(longest.size(), kMaxPathLength - 1);

  EXPECT_FALSE(env_->OpenFile(too_long, FileMode::kCreateWrite));
  for (const auto& [name, size] : List(folder)) {  // no file under a shortened name either
    EXPECT_TRUE(name == "." || name == "..") << name;
  }

  std::string from = longest.substr(0, longest.size() - 1) + "y";
  std::unique_ptr<File> file = env_->OpenFile(from, FileMode::kCreateWrite);
  ASSERT_TRUE(file);
  ASSERT_TRUE(file->Write("long", 4));
  ASSERT_TRUE(file->Close());
  ASSERT_TRUE(env_->ReplaceFile(from, longest));
  EXPECT_EQ(ReadThroughEnv(longest), "long");
  EXPECT_FALSE(env_->ReplaceFile(longest, too_long));

  std::map<std::string, uint32_t> sizes;
  for (const auto& [name, size] : List(folder)) sizes[name] = size;
  EXPECT_EQ(sizes[longest.substr(folder.size())], 4u);
  EXPECT_EQ(sizes.count(from.substr(folder.size())), 0u);

  EXPECT_TRUE(env_->DeleteFile(longest));
  EXPECT_EQ(ReadThroughEnv(longest), "<missing>");
}

TEST_F(PlatformEnvTest, CurrentFolderIsTheProcessFolderWithoutSeparator) {
  std::string folder = env_->CurrentFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_NE(folder.back(), kPathSeparator);
  EXPECT_EQ(folder, std::filesystem::current_path().string());
}

TEST(ConsoleEnvTest, MessagesGoToStandardErrorAndTheFileDialogIsCancelled) {
  std::unique_ptr<Env> env = CreateConsoleEnv();
  testing::internal::CaptureStderr();
  env->ShowMessage("Couldn't create save file.");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't create save file.\n");

  FileDialogRequest request;
  request.title = "Find MP files";
  FileDialogResult result = env->ShowFileDialog(request);
  EXPECT_FALSE(result.confirmed);
  EXPECT_TRUE(result.path.empty());
}

}  // namespace
}  // namespace rm
