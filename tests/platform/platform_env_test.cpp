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
    // OpenFile returns null for any failure to open, so a missing file comes back as the
    // "<missing>" marker that the tests compare against.
    std::unique_ptr<File> file = env_->OpenFile(path, FileMode::kRead);
    if (!file) return "<missing>";
    // The buffer is sized from Length() before reading, so a single Read must return exactly that
    // many bytes; for a 6-byte file it must return 6, and anything shorter fails the EXPECT.
    std::string bytes(static_cast<std::size_t>(file->Length()), '\0');
    EXPECT_EQ(file->Read(bytes.data(), static_cast<uint32_t>(bytes.size())), static_cast<int64_t>(bytes.size()));
    return bytes;
  }

  // Every entry of folder with its size, in the order the Env gave them.
  std::vector<std::pair<std::string, uint32_t>> List(const std::string& folder, uint32_t max_entries = 0xFFFFFFFFu) {
    std::vector<std::pair<std::string, uint32_t>> entries;
    // The default max_entries of 0xFFFFFFFFu leaves the listing in effect unbounded; 3 keeps the
    // first three entries the Env reports, and 0 keeps none.
    ListFolderOptions options;
    options.max_entries = max_entries;
    // The visitor returns true so the Env goes on to the next entry; returning false ends the
    // listing early, as ListFolderStopsWhenTheVisitorSaysSo checks.
    Status status = env_->ListFolder(folder, options, [&](const std::string& name, uint32_t size) {
      entries.emplace_back(name, size);
      return true;
    });
    // A failed listing still returns whatever was collected before the failure, with the failure
    // shown by this EXPECT.
    EXPECT_TRUE(status.ok()) << status.ToString();
    return entries;
  }

  // Writes content to target through a replacement; the commit's status.
  Status Replace(const std::string& target, const std::string& content,
                 const ReplaceFileOptions& options = ReplaceFileOptions()) {
    Status status;
    // On failure StartReplacement returns null and fills status, so refusal codes such as
    // kNotRegularFile or kInvalidPath reach the caller before anything is written.
    std::unique_ptr<FileReplacement> replacement = env_->StartReplacement(target, options, &status);
    if (!replacement) return status;
    // Write and Close only raise EXPECT failures; only the status of Commit, which runs after
    // Close, is returned.
    EXPECT_TRUE(replacement->Write(content.data(), static_cast<uint32_t>(content.size())));
    EXPECT_TRUE(replacement->Close());
    return replacement->Commit();
  }

  // The names in the test folder that a replacement would leave behind.
  std::vector<std::string> TemporaryFiles() {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      std::string name = entry.path().filename().string();
      // rfind at position 0 matches only names that begin with kTemporaryFilePrefix, so a name
      // merely containing the prefix is not counted.
      if (name.rfind(kTemporaryFilePrefix, 0) == 0) found.push_back(name);
    }
    return found;
  }

  std::unique_ptr<Env> env_ = CreatePlatformEnv();
  test::TempDir dir_;
};

// One row of the open-mode table: whether the file exists beforehand and with what bytes, whether
// OpenFile must succeed, and what the file holds afterwards.
struct OpenCase {
  const char* label;
  FileMode mode;
  const char* before;  // null: the file does not exist
  bool opens;
  const char* after;   // the content after writing "XY" (when it opened); null: missing
};

TEST_F(PlatformEnvTest, OpenModesCreateTruncateOrKeepTheFile) {
  // kWrite opens only an existing file and overwrites from the start without truncating, so
  // "abcdef" becomes "XYcdef". kCreateWrite creates or truncates, so "abcdef" becomes "XY". No
  // mode that fails to open leaves a file behind.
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
    // Removing the file first keeps each row independent of the file the previous row left.
    std::filesystem::remove(path);
    if (c.before != nullptr) test::WriteBytes(path, c.before);
    std::unique_ptr<File> file = env_->OpenFile(path, c.mode);
    // ASSERT ends the test at the first row whose open result is wrong, since the content check
    // below would be meaningless.
    ASSERT_EQ(file != nullptr, c.opens);
    if (file) {
      // A file opened for reading refuses writes and keeps its content.
      EXPECT_EQ(file->Write("XY", 2), c.mode != FileMode::kRead);
      EXPECT_TRUE(file->Close());
    }
    EXPECT_EQ(ReadThroughEnv(path), c.after != nullptr ? c.after : "<missing>");
  }
}

// Each fixture test calls ReadThroughEnv, List, Replace or TemporaryFiles, all against a fresh Env
// from CreatePlatformEnv and a TempDir of its own.
TEST_F(PlatformEnvTest, ReadStopsAtTheEndAndSeekCountsFromEachOrigin) {
  test::WriteBytes(dir_.File("digits"), "0123456789");
  std::unique_ptr<File> file = env_->OpenFile(dir_.File("digits"), FileMode::kRead);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->Length(), 10);
  char buffer[16] = {};
  EXPECT_EQ(file->Read(buffer, 4), 4);
  EXPECT_EQ(std::string(buffer, 4), "0123");
  // After reading 4 bytes the offset is 4; kCurrent +1 gives 5, and kEnd -3 gives 10-3=7, so three
  // bytes "789" remain for the 16-byte read that follows.
  EXPECT_EQ(file->Seek(1, SeekOrigin::kCurrent), 5);
  EXPECT_EQ(file->Seek(-3, SeekOrigin::kEnd), 7);
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 3);
  EXPECT_EQ(std::string(buffer, 3), "789");
  // At the end of the file a read returns 0, not an error value.
  EXPECT_EQ(file->Read(buffer, sizeof buffer), 0);
  EXPECT_EQ(file->Seek(2, SeekOrigin::kBegin), 2);
  // A seek that would land before the start returns -1; the test does not check where the position
  // is left.
  EXPECT_EQ(file->Seek(-1, SeekOrigin::kBegin), -1);
}

TEST_F(PlatformEnvTest, WrittenDataSyncsAndSurvivesClose) {
  std::string path = dir_.File("synced.txt");
  std::unique_ptr<File> file = env_->OpenFile(path, FileMode::kCreateWrite);
  ASSERT_TRUE(file);
  std::string data(100000, 'q');
  ASSERT_TRUE(file->Write(data.data(), static_cast<uint32_t>(data.size())));
  // Length is checked while the file is still open, before Sync and Close, so it must count the
  // bytes written through this handle.
  EXPECT_EQ(file->Length(), 100000);
  EXPECT_TRUE(file->Sync());
  EXPECT_TRUE(file->Close());
  EXPECT_TRUE(file->Close());  // closing twice is harmless
  EXPECT_EQ(test::ReadBytes(path), data);
}

TEST_F(PlatformEnvTest, AFolderDoesNotOpenAsAFile) {
  std::filesystem::create_directory(dir_.File("sub"));
  // Every mode must refuse a folder, kCreateWrite included, even though it creates or truncates a
  // missing or existing file.
  for (FileMode mode : {FileMode::kRead, FileMode::kWrite, FileMode::kCreateWrite}) {
    EXPECT_FALSE(env_->OpenFile(dir_.File("sub"), mode)) << static_cast<int>(mode);
  }
}

TEST_F(PlatformEnvTest, AReplacementPutsTheNewContentInPlaceInOneStep) {
  std::string target = dir_.File("PlyrList.bin");
  test::WriteBytes(target, "old roster");
  Status status;
  std::unique_ptr<FileReplacement> replacement = env_->StartReplacement(target, ReplaceFileOptions(), &status);
  ASSERT_TRUE(replacement) << status.ToString();
  ASSERT_TRUE(replacement->Write("new roster", 10));
  // Until the commit the target holds its old content, and the new one waits
  // in a temporary file of the program's own.
  EXPECT_EQ(test::ReadBytes(target), "old roster");
  // While the replacement is open, exactly one name with kTemporaryFilePrefix exists, and the
  // target still holds its old bytes.
  EXPECT_EQ(TemporaryFiles().size(), 1u);
  ASSERT_TRUE(replacement->Close());
  // Close comes before Commit, as in the Replace helper; after a good commit the target holds the
  // new bytes and the temporary file is gone.
  status = replacement->Commit();
  ASSERT_TRUE(status.ok()) << status.ToString();
  EXPECT_EQ(test::ReadBytes(target), "new roster");
  EXPECT_TRUE(TemporaryFiles().empty());

  // Onto a name that does not exist yet.
  ASSERT_TRUE(Replace(dir_.File("ClanList.bin"), "first").ok());
  EXPECT_EQ(test::ReadBytes(dir_.File("ClanList.bin")), "first");
}

TEST_F(PlatformEnvTest, AReplacementNotCommittedLeavesTheTargetAndNoTemporaryFile) {
  std::string target = dir_.File("PlyrList.bin");
  test::WriteBytes(target, "old roster");
  {
    Status status;
    std::unique_ptr<FileReplacement> replacement = env_->StartReplacement(target, ReplaceFileOptions(), &status);
    ASSERT_TRUE(replacement);
    ASSERT_TRUE(replacement->Write("half", 4));
  }
  EXPECT_EQ(test::ReadBytes(target), "old roster");
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(PlatformEnvTest, AReplacementRefusesWhatItMustNotReplace) {
  std::filesystem::create_directory(dir_.File("folder"));
  test::WriteBytes(dir_.File("save.fl"), "old");
  ReplaceFileOptions must_exist;
  must_exist.must_exist = true;
  ReplaceFileOptions other_file;
  // A made-up identity that the existing save.fl is not expected to have, so replacing with it
  // expected must give kChanged.
  other_file.expected = FileIdentity{1, 2};
  struct Case {
    const char* label;
    std::string target;
    ReplaceFileOptions options;
    Status::Code code;
  } cases[] = {
      {"a folder", dir_.File("folder"), ReplaceFileOptions(), Status::Code::kNotRegularFile},
      {"a missing file that must exist", dir_.File("gone.fl"), must_exist, Status::Code::kNotFound},
      {"another file than the one read", dir_.File("save.fl"), other_file, Status::Code::kChanged},
      {"a missing folder", dir_.File("none") + kPathSeparator + "x.fl", ReplaceFileOptions(), Status::Code::kNotFound},
  };
  for (const Case& c : cases) {
    Status status = Replace(c.target, "new", c.options);
    EXPECT_EQ(status.code(), c.code) << c.label << ": " << status.ToString();
    // The message names the file, or for a missing folder that folder.
    EXPECT_NE(status.message().find(dir_.path()), std::string::npos) << c.label << ": " << status.message();
  }
  // After all four refusals save.fl keeps "old", the must_exist row created no gone.fl, and no
  // temporary file was left.
  EXPECT_EQ(test::ReadBytes(dir_.File("save.fl")), "old");
  EXPECT_FALSE(test::Exists(dir_.File("gone.fl")));
  EXPECT_TRUE(TemporaryFiles().empty());

  // The file that was read is replaced when it is still that file.
  ByteBuffer bytes;
  FileIdentity identity;
  // ReadFile hands back the identity of the file it read; passing it as expected lets the
  // replacement go ahead only while the name still refers to that file.
  ASSERT_TRUE(env_->ReadFile(dir_.File("save.fl"), ReadFileOptions(), &bytes, &identity).ok());
  ReplaceFileOptions same_file;
  same_file.expected = identity;
  EXPECT_TRUE(Replace(dir_.File("save.fl"), "new", same_file).ok());
  EXPECT_EQ(test::ReadBytes(dir_.File("save.fl")), "new");
}

TEST_F(PlatformEnvTest, ReadFileTakesAWholeRegularFileUpToItsCap) {
  test::WriteBytes(dir_.File("five"), "12345");
  std::filesystem::create_directory(dir_.File("folder"));
  struct Case {
    const char* label;
    std::string path;
    uint64_t cap;
    Status::Code code;
    const char* bytes;
  } cases[] = {
      {"whole file", dir_.File("five"), 100, Status::Code::kOk, "12345"},
      {"exactly the cap", dir_.File("five"), 5, Status::Code::kOk, "12345"},
      {"above the cap", dir_.File("five"), 4, Status::Code::kTooLarge, ""},
      {"missing", dir_.File("missing"), 100, Status::Code::kNotFound, ""},
      {"a folder", dir_.File("folder"), 100, Status::Code::kNotRegularFile, ""},
  };
  // The cap is inclusive: the 5-byte file is read with max_bytes 5 and refused with kTooLarge at
  // 4.
  for (const Case& c : cases) {
    ReadFileOptions options;
    options.max_bytes = c.cap;
    // Starting from "stale" shows that ReadFile clears the buffer when it fails, since every
    // failing row expects "".
    ByteBuffer bytes = BufferOf("stale");
    FileIdentity identity;
    Status status = env_->ReadFile(c.path, options, &bytes, &identity);
    EXPECT_EQ(status.code(), c.code) << c.label << ": " << status.ToString();
    EXPECT_EQ(StringOf(bytes), c.bytes) << c.label;
    // The identity must be filled exactly when the read succeeds, so Known() must match ok() in
    // every row.
    EXPECT_EQ(identity.Known(), status.ok()) << c.label;
    if (!status.ok()) {
      EXPECT_NE(status.message().find(c.path), std::string::npos) << c.label;
    }
  }
  // Two reads of one file give one identity; another file has another.
  FileIdentity first, second, other;
  ByteBuffer bytes;
  test::WriteBytes(dir_.File("other"), "x");
  ASSERT_TRUE(env_->ReadFile(dir_.File("five"), ReadFileOptions(), &bytes, &first).ok());
  ASSERT_TRUE(env_->ReadFile(dir_.File("five"), ReadFileOptions(), &bytes, &second).ok());
  ASSERT_TRUE(env_->ReadFile(dir_.File("other"), ReadFileOptions(), &bytes, &other).ok());
  EXPECT_EQ(first, second);
  EXPECT_FALSE(first == other);
}

TEST_F(PlatformEnvTest, ProbeFileTellsMissingFromPresent) {
  test::WriteBytes(dir_.File("here"), "x");
  std::filesystem::create_directory(dir_.File("folder"));
  EXPECT_TRUE(env_->ProbeFile(dir_.File("here")).ok());
  EXPECT_TRUE(env_->ProbeFile(dir_.File("missing")).IsNotFound());
  EXPECT_TRUE(env_->ProbeFile(dir_.File("missing") + kPathSeparator + "x").IsNotFound());
  EXPECT_EQ(env_->ProbeFile(dir_.File("folder")).code(), Status::Code::kNotRegularFile);
}

TEST_F(PlatformEnvTest, ALockIsHeldByOneHolderAtATime) {
  const std::string path = dir_.File("rostermill.lock");
  Status status;
  // LockFile must create the lock file when it is missing, which the Exists check below confirms.
  std::unique_ptr<FileLock> first = env_->LockFile(path, &status);
  ASSERT_TRUE(first) << status.ToString();
  EXPECT_TRUE(test::Exists(path));
  // A second holder, even in this process, is refused while the first holds it.
  std::unique_ptr<Env> other = CreatePlatformEnv();
  EXPECT_FALSE(other->LockFile(path, &status));
  EXPECT_EQ(status.code(), Status::Code::kBusy) << status.ToString();
  // Releasing the lock by destroying the FileLock must let the other Env take it at once.
  first.reset();
  std::unique_ptr<FileLock> second = other->LockFile(path, &status);
  EXPECT_TRUE(second) << status.ToString();
  // A lock in a folder that does not exist cannot be had.
  EXPECT_FALSE(env_->LockFile(dir_.File("none") + kPathSeparator + "rostermill.lock", &status));
  EXPECT_TRUE(status.IsNotFound()) << status.ToString();
}

TEST_F(PlatformEnvTest, ProbeFolderTellsFoldersFromFiles) {
  test::WriteBytes(dir_.File("file"), "x");
  EXPECT_TRUE(env_->ProbeFolder(dir_.path()).ok());
  EXPECT_TRUE(env_->ProbeFolder(dir_.File("missing")).IsNotFound());
  // A plain file given to ProbeFolder gives kNotRegularFile, the same code that a folder gives
  // where a file is wanted.
  EXPECT_EQ(env_->ProbeFolder(dir_.File("file")).code(), Status::Code::kNotRegularFile);
}

TEST_F(PlatformEnvTest, DeleteFileRemovesOnlyWhatExists) {
  test::WriteBytes(dir_.File("gone.fl"), "x");
  EXPECT_TRUE(env_->DeleteFile(dir_.File("gone.fl")).ok());
  EXPECT_FALSE(test::Exists(dir_.File("gone.fl")));
  // Deleting the same name a second time must report NotFound rather than success.
  EXPECT_TRUE(env_->DeleteFile(dir_.File("gone.fl")).IsNotFound());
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
  // The folder and the empty file both report 0, so size alone cannot tell them apart; inner.fl
  // must not appear, because the listing does not descend into subfolders.
  std::map<std::string, uint32_t> expected = {{"abc.fl", 5}, {"account", 0}, {"empty.txt", 0}};
  EXPECT_EQ(sizes, expected);
}

TEST_F(PlatformEnvTest, ListFolderStopsWhenTheVisitorSaysSo) {
  for (const char* name : {"a", "b", "c"}) test::WriteBytes(dir_.File(name), name);
  int visits = 0;
  EXPECT_TRUE(env_->ListFolder(dir_.path(), ListFolderOptions(), [&](const std::string&, uint32_t) {
                     // ++visits < 2 is true on the first call and false on the second, so exactly
                     // two visits show that the Env stops at the first false and still reports ok.
                     return ++visits < 2;
                   }).ok());
  EXPECT_EQ(visits, 2);
}

TEST_F(PlatformEnvTest, ListFolderGivesOnlyTheFirstEntriesInItsOrder) {
  // The names are made out of order, and the checks below use the Env's own full order as the
  // reference rather than assume an alphabetical one.
  for (const char* name : {"d", "b", "e", "a", "c"}) test::WriteBytes(dir_.File(name), name);
  std::vector<std::pair<std::string, uint32_t>> all = List(dir_.path());
  ASSERT_EQ(all.size(), 5u);
  using Entries = std::vector<std::pair<std::string, uint32_t>>;
  // With max_entries 3 the result must be the first three entries of the unbounded listing, not
  // any three of them.
  EXPECT_EQ(List(dir_.path(), 3), Entries(all.begin(), all.begin() + 3));
  EXPECT_TRUE(List(dir_.path(), 0).empty());
}

TEST_F(PlatformEnvTest, ListFolderOfAMissingFolderFails) {
  bool visited = false;
  Status status = env_->ListFolder(dir_.File("missing") + kPathSeparator, ListFolderOptions(),
                                   [&](const std::string&, uint32_t) {
                                     visited = true;
                                     return true;
                                   });
  EXPECT_TRUE(status.IsNotFound()) << status.ToString();
  EXPECT_FALSE(visited);
}

TEST_F(PlatformEnvTest, OverLongPathsAreRefusedEverywhere) {
  std::string path = dir_.path();
  // Appending kMaxPathLength minus the current size in 'n's gives exactly kMaxPathLength
  // characters; that length is already refused, and the longest accepted path is one shorter.
  path.append(kMaxPathLength - path.size(), 'n');  // exactly kMaxPathLength characters
  ASSERT_EQ(path.size(), kMaxPathLength);
  for (FileMode mode : {FileMode::kRead, FileMode::kWrite, FileMode::kCreateWrite}) {
    EXPECT_FALSE(env_->OpenFile(path, mode)) << static_cast<int>(mode);
  }
  EXPECT_EQ(Replace(path, "new").code(), Status::Code::kInvalidPath);
  ByteBuffer bytes;
  EXPECT_EQ(env_->ReadFile(path, ReadFileOptions(), &bytes).code(), Status::Code::kInvalidPath);
  EXPECT_EQ(env_->ProbeFile(path).code(), Status::Code::kInvalidPath);
  auto visit_all = [](const std::string&, uint32_t) { return true; };
  EXPECT_EQ(env_->ListFolder(path + kPathSeparator, ListFolderOptions(), visit_all).code(),
            Status::Code::kInvalidPath);
  // Giving the length 3 keeps the embedded NUL, so the string holds 'a', NUL, 'b'; OpenFile must
  // refuse it rather than open some other name.
  EXPECT_FALSE(env_->OpenFile(std::string("a\0b", 3), FileMode::kCreateWrite));
  EXPECT_FALSE(env_->OpenFile("", FileMode::kRead));
}

TEST_F(PlatformEnvTest, PathsOfUpTo999CharactersWorkAndTheLimitIsNeverACut) {
  // Nested folders of 100-character names: only the whole path is long.
  std::string folder = dir_.path();
  // Each pass adds 101 characters, a 100-character name plus the separator, while at least 20
  // characters of room would remain. For example, a 40-character start and a limit of 1000 stop at
  // 40+9*101=949.
  while (folder.size() + 101 < kMaxPathLength - 20) {
    folder += std::string(100, 'f') + kPathSeparator;
    ASSERT_TRUE(std::filesystem::create_directory(folder));
  }
  // The file name fills the rest up to kMaxPathLength - 1 characters, so too_long is exactly one
  // character over.
  std::string longest = folder + std::string(kMaxPathLength - 1 - folder.size(), 'x');
  std::string too_long = longest + "x";
  ASSERT_EQ(longest.size(), kMaxPathLength - 1);

  EXPECT_FALSE(env_->OpenFile(too_long, FileMode::kCreateWrite));
  // Listing the folder right after the refused create shows no entry was made, for example one
  // whose name was cut to fit.
  for (const auto& [name, size] : List(folder)) {  // no file under a shortened name either
    EXPECT_TRUE(name == "." || name == "..") << name;
  }

  // A replacement of a 999-character path works: its temporary file needs no
  // longer path than the target.
  Status written = Replace(longest, "long");
  ASSERT_TRUE(written.ok()) << written.ToString();
  EXPECT_EQ(ReadThroughEnv(longest), "long");
  // The second call replaces an existing 999-character target rather than creating one.
  written = Replace(longest, "longer");
  ASSERT_TRUE(written.ok()) << written.ToString();
  EXPECT_EQ(ReadThroughEnv(longest), "longer");
  EXPECT_FALSE(Replace(too_long, "x").ok());

  std::map<std::string, uint32_t> sizes;
  for (const auto& [name, size] : List(folder)) sizes[name] = size;
  // substr(folder.size()) is the bare file name, and 6 is the length of "longer"; a single entry
  // shows that neither replacement left a temporary file.
  EXPECT_EQ(sizes[longest.substr(folder.size())], 6u);
  EXPECT_EQ(sizes.size(), 1u);

  EXPECT_TRUE(env_->DeleteFile(longest).ok());
  EXPECT_EQ(ReadThroughEnv(longest), "<missing>");
}

TEST_F(PlatformEnvTest, CurrentFolderIsTheProcessFolderWithoutSeparator) {
  std::string folder;
  ASSERT_TRUE(env_->CurrentFolder(&folder).ok());
  ASSERT_FALSE(folder.empty());
  // The folder must be non-empty, must not end in the separator, and must be the same string
  // std::filesystem gives as the current path.
  EXPECT_NE(folder.back(), kPathSeparator);
  EXPECT_EQ(folder, std::filesystem::current_path().string());
}

TEST(ConsoleEnvTest, MessagesGoToStandardErrorAndTheFileDialogIsCancelled) {
  std::unique_ptr<Env> env = CreateConsoleEnv();
  testing::internal::CaptureStderr();
  env->ShowMessage("Couldn't create save file.");
  // ShowMessage must write exactly the text plus one newline to standard error.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Couldn't create save file.\n");

  FileDialogRequest request;
  request.title = "Find MP files";
  // With the console Env, the dialog comes back unconfirmed and with an empty path.
  FileDialogResult result = env->ShowFileDialog(request);
  EXPECT_FALSE(result.confirmed);
  EXPECT_TRUE(result.path.empty());
}

}  // namespace
}  // namespace rm
