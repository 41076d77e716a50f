// PosixEnv over folders that another, less trusted user can write: links, FIFOs,
// huge sparse files, read-only and foreign-owned files. Where a test needs that
// other user, a child process becomes "nobody" and plants what an attacker would.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/posix_env.h"
#include "tests/support/other_user.h"
#include "tests/support/temp_dir.h"

namespace rm {
namespace {

namespace fs = std::filesystem;

class PosixHostileFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    // The attacker's account folder, and a file of root's outside it.
    account_ = dir_.File("account");
    fs::create_directory(account_);
    fs::create_directory(dir_.File("private"));
    victim_ = dir_.File("private/secret");
    test::WriteBytes(victim_, "root's own bytes");
    ::chmod(victim_.c_str(), 0600);
  }

  // Plants a link at path that points at target, as the other user when the test
  // can act as one.
  void PlantLink(const std::string& target, const std::string& path) {
    if (test::CanActAsOtherUser()) {
      ASSERT_TRUE(test::GiveToOtherUser(account_));
      ASSERT_TRUE(test::RunAsOtherUser([&] { return ::symlink(target.c_str(), path.c_str()) == 0; }));
    } else {
      ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    }
  }

  Status Replace(const std::string& target, const std::string& content,
                 const ReplaceFileOptions& options = ReplaceFileOptions()) {
    Status status;
    std::unique_ptr<FileReplacement> replacement = env_.StartReplacement(target, options, &status);
    if (!replacement) return status;
    EXPECT_TRUE(replacement->Write(content.data(), static_cast<uint32_t>(content.size())));
    replacement->Close();
    return replacement->Commit();
  }

  std::string In(const std::string& name) const { return account_ + "/" + name; }

  test::TempDir dir_;
  PosixEnv env_;
  std::string account_;
  std::string victim_;
};

TEST_F(PosixHostileFilesTest, ALinkPlantedWhereTheOldTemporaryFileWentIsNeverWrittenThrough) {
  test::WriteBytes(In("save.fl"), "old save");
  // The names a replacement could use are unpredictable: plant links at the
  // old fixed name and at a sample of names of the program's own pattern.
  PlantLink(victim_, In("save.fl~"));
  PlantLink(victim_, In(std::string(kTemporaryFilePrefix) + "0000000000000000" + kTemporaryFileSuffix));
  ReplaceFileOptions options;
  options.links = LinkPolicy::kRefuse;
  ASSERT_TRUE(Replace(In("save.fl"), "new save", options).ok());
  EXPECT_EQ(test::ReadBytes(In("save.fl")), "new save");
  EXPECT_EQ(test::ReadBytes(victim_), "root's own bytes");
}

TEST_F(PosixHostileFilesTest, ALinkInPlaceOfTheTargetOrItsFolderIsRefused) {
  PlantLink(victim_, In("save.fl"));
  ReplaceFileOptions options;
  options.links = LinkPolicy::kRefuse;
  Status status = Replace(In("save.fl"), "attacker's choice", options);
  EXPECT_EQ(status.code(), Status::Code::kNotRegularFile) << status.ToString();
  EXPECT_TRUE(fs::is_symlink(In("save.fl")));

  // An account folder that is a link to root's folder.
  PlantLink(dir_.File("private"), In("linked"));
  status = Replace(In("linked/secret"), "attacker's choice", options);
  EXPECT_EQ(status.code(), Status::Code::kNotRegularFile) << status.ToString();
  EXPECT_EQ(test::ReadBytes(victim_), "root's own bytes");
  EXPECT_TRUE(test::TemporaryFilesIn(dir_.File("private")).empty());
  EXPECT_TRUE(test::TemporaryFilesIn(account_).empty());
}

TEST_F(PosixHostileFilesTest, ReadsNeverFollowALinkNorWaitOnAFifo) {
  PlantLink(victim_, In("link.fl"));
  ReadFileOptions refuse;
  refuse.links = LinkPolicy::kRefuse;
  ByteBuffer bytes;
  Status status = env_.ReadFile(In("link.fl"), refuse, &bytes);
  EXPECT_EQ(status.code(), Status::Code::kNotRegularFile) << status.ToString();
  EXPECT_NE(status.message().find("link"), std::string::npos);
  EXPECT_TRUE(bytes.empty());
  // The program folder's files may be links that the administrator made.
  EXPECT_TRUE(env_.ReadFile(In("link.fl"), ReadFileOptions(), &bytes).ok());

  ASSERT_EQ(::mkfifo(In("fifo.fl").c_str(), 0666), 0);
  // A read that waited on the FIFO would never end: the child gets 10 seconds.
  EXPECT_TRUE(test::RunWithTimeLimit(
      [&] {
        ByteBuffer none;
        return env_.ReadFile(In("fifo.fl"), refuse, &none).code() == Status::Code::kNotRegularFile &&
               env_.ReadFile(In("fifo.fl"), ReadFileOptions(), &none).code() == Status::Code::kNotRegularFile &&
               !env_.OpenFile(In("fifo.fl"), FileMode::kRead);
      },
      10));
}

TEST_F(PosixHostileFilesTest, AHugeSparseFileIsRefusedBeforeItIsRead) {
  const std::string path = In("huge.fl");
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, 1ll << 30), 0);  // 1 GiB that takes no disk
  ::close(fd);
  ReadFileOptions options;
  options.max_bytes = 16 << 20;
  ByteBuffer bytes;
  Status status = env_.ReadFile(path, options, &bytes);
  EXPECT_EQ(status.code(), Status::Code::kTooLarge) << status.ToString();
  EXPECT_NE(status.message().find(path), std::string::npos);
  EXPECT_EQ(bytes.capacity() < (1u << 20), true);  // nothing of it was taken in
}

TEST_F(PosixHostileFilesTest, AReplacedFileKeepsItsOwnerGroupAndPermissions) {
  if (!test::CanActAsOtherUser()) GTEST_SKIP() << "needs root to give a file to another user";
  const std::string path = In("save.fl");
  test::WriteBytes(path, "old");
  ASSERT_TRUE(test::GiveToOtherUser(path));
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  ASSERT_TRUE(Replace(path, "new").ok());
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, test::kOtherUserId);
  EXPECT_EQ(st.st_gid, test::kOtherGroupId);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(test::ReadBytes(path), "new");
}

TEST_F(PosixHostileFilesTest, AFileThatCouldNotBeWrittenInPlaceIsNotReplaced) {
  const std::string path = In("save.fl");
  test::WriteBytes(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  Status status = Replace(path, "new");  // even root leaves a read-only file alone
  EXPECT_EQ(status.code(), Status::Code::kReadOnly) << status.ToString();
  EXPECT_EQ(test::ReadBytes(path), "old");

  if (!test::CanActAsOtherUser()) GTEST_SKIP() << "needs root to act as another user";
  // A writable file of root's in a folder that the other user may write: that
  // user could not have written the file in place, so it is not replaced.
  ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
  ASSERT_TRUE(test::GiveToOtherUser(account_));
  EXPECT_TRUE(test::RunAsOtherUser([&] {
    PosixEnv env;
    Status status;
    return !env.StartReplacement(path, ReplaceFileOptions(), &status) && status.code() == Status::Code::kReadOnly;
  }));
  EXPECT_EQ(test::ReadBytes(path), "old");
}

TEST_F(PosixHostileFilesTest, ANewFileGetsTheUsualPermissions) {
  const mode_t old_mask = ::umask(022);
  ASSERT_TRUE(Replace(In("ClanList.bin"), "roster").ok());
  ::umask(old_mask);
  struct stat st;
  ASSERT_EQ(::stat(In("ClanList.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(PosixHostileFilesTest, ListingsLeaveOutLinksAndFifosAndRefuseALinkedFolder) {
  test::WriteBytes(In("real.fl"), "12345");
  fs::create_directory(In("sub"));
  PlantLink(victim_, In("link.fl"));
  PlantLink(dir_.File("private"), In("linked-folder"));
  ASSERT_EQ(::mkfifo(In("fifo.fl").c_str(), 0666), 0);
  std::vector<std::string> names;
  ASSERT_TRUE(env_.ListFolder(account_ + "/", ListFolderOptions(), [&](const std::string& name, uint32_t size) {
                    names.push_back(name + ":" + std::to_string(size));
                    return true;
                  }).ok());
  EXPECT_EQ(names, (std::vector<std::string>{"real.fl:5", "sub:0"}));

  ListFolderOptions refuse;
  refuse.links = LinkPolicy::kRefuse;
  bool visited = false;
  Status status = env_.ListFolder(In("linked-folder") + "/", refuse, [&](const std::string&, uint32_t) {
    visited = true;
    return true;
  });
  EXPECT_EQ(status.code(), Status::Code::kNotRegularFile) << status.ToString();
  EXPECT_FALSE(visited);
}

TEST_F(PosixHostileFilesTest, ABoundedListingKeepsTheFirstNamesInOrder) {
  // Created in a shuffled order, so that the system's own order tells nothing.
  std::vector<std::string> names;
  for (int i = 0; i < 3000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "e%05d", i);
    names.push_back(name);
  }
  std::vector<std::string> created = names;
  std::shuffle(created.begin(), created.end(), std::mt19937(7));
  for (const std::string& name : created) test::WriteBytes(In(name), "x");
  ListFolderOptions options;
  options.max_entries = 1000;
  std::vector<std::string> listed;
  ASSERT_TRUE(env_.ListFolder(account_ + "/", options, [&](const std::string& name, uint32_t) {
                    listed.push_back(name);
                    return true;
                  }).ok());
  EXPECT_EQ(listed, std::vector<std::string>(names.begin(), names.begin() + 1000));
}

}  // namespace
}  // namespace rm
