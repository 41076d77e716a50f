// PosixEnv's own behaviour: the documents folder behind "Personal", the sorted
// listing and the stop signals.
#include "platform/posix_env.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace rm {
namespace {

// One row: the HOME value, the text of the user-dirs file, and the documents folder expected from
// the two.
struct DocumentsCase {
  const char* label;
  const char* home;
  const char* user_dirs;
  const char* expected;
};

TEST(DocumentsFolderFromTest, ReadsTheUserDirsFileOrFallsBackToHome) {
  // "$HOME/" resolves against home, trailing slashes are dropped so that "$HOME/" gives
  // "/home/ann", quotes are optional, a CR before the LF is ignored, and leading spaces are
  // allowed. An empty or commented-out value falls back to home plus "/Documents", and with
  // neither home nor file the result is "".
  const DocumentsCase cases[] = {
      {"no user-dirs file", "/home/ann", "", "/home/ann/Documents"},
      {"below home", "/home/ann", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n", "/home/ann/Dokumente"},
      {"absolute", "/home/ann", "XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
      {"home itself", "/home/ann", "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "/home/ann"},
      {"among comments and other keys", "/home/ann",
       "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
       "  XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n",
       "/home/ann/Docs"},
      {"windows line ends", "/home/ann", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\r\n", "/home/ann/Docs"},
      {"unquoted, trailing slashes", "/home/ann", "XDG_DOCUMENTS_DIR=/srv/docs//", "/srv/docs"},
      {"empty value", "/home/ann", "XDG_DOCUMENTS_DIR=\"\"\n", "/home/ann/Documents"},
      {"commented out", "/home/ann", "#XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/home/ann/Documents"},
      {"no home, no file", "", "", ""},
  };
  for (const DocumentsCase& c : cases) {
    EXPECT_EQ(DocumentsFolderFrom(c.home, c.user_dirs), c.expected) << c.label;
  }
}

// Points HOME at a test folder for the life of the object.
class ScopedHome {
 public:
  explicit ScopedHome(const std::string& home) {
    // Whether HOME was set is remembered, so the destructor can unset it rather than set it to an
    // empty string.
    if (const char* old = std::getenv("HOME")) old_ = old;
    ::setenv("HOME", home.c_str(), 1);
  }
  ~ScopedHome() {
    if (old_) {
      ::setenv("HOME", old_->c_str(), 1);
    } else {
      ::unsetenv("HOME");
    }
  }

 private:
  // An empty optional means HOME was unset before the object was made.
  std::optional<std::string> old_;
};

constexpr const char* kShellFolders = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

TEST(PosixEnvRegistryTest, PersonalIsTheDocumentsFolderOfHome) {
  test::TempDir home;
  // The TempDir path's last character, its trailing separator, is dropped so that the expected
  // paths below have a single slash.
  std::string home_dir = home.path().substr(0, home.path().size() - 1);
  ScopedHome scoped(home_dir);
  PosixEnv env;
  // With no .config/user-dirs.dirs yet, "Personal" reads as home plus "/Documents"; the same
  // PosixEnv must pick up the file written next.
  EXPECT_EQ(env.ReadRegistryString(kShellFolders, "Personal"), home_dir + "/Documents");

  std::filesystem::create_directories(home.File(".config"));
  test::WriteBytes(home.File(".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");
  EXPECT_EQ(env.ReadRegistryString(kShellFolders, "Personal"), home_dir + "/Papers");

  // Other values and keys do not exist here.
  EXPECT_EQ(env.ReadRegistryString(kShellFolders, "Desktop"), "");
  EXPECT_EQ(env.ReadRegistryString("SOFTWARE\\Other", "Personal"), "");
}

TEST(PosixEnvRegistryTest, AFolderTooLongForTheValueReadsAsAbsent) {
  test::TempDir home;
  ScopedHome scoped(home.path().substr(0, home.path().size() - 1));
  std::filesystem::create_directories(home.File(".config"));
  PosixEnv env;
  // "/" plus 258 'd' makes 259 characters, which is read back; one more 'd' makes 260, and the
  // value then reads as "".
  std::string fits = "/" + std::string(258, 'd');  // 259 characters
  test::WriteBytes(home.File(".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + fits + "\"\n");
  EXPECT_EQ(env.ReadRegistryString(kShellFolders, "Personal"), fits);
  test::WriteBytes(home.File(".config/user-dirs.dirs"), "XDG_DOCUMENTS_DIR=\"" + fits + "d\"\n");
  EXPECT_EQ(env.ReadRegistryString(kShellFolders, "Personal"), "");
}

// Sorted as Windows' file system sorts: by upper-case form ("_" after the
// letters, "." before them), then by bytes for names that differ only in case.
TEST(PosixEnvListTest, EntriesComeSortedLikeWindowsLists) {
  test::TempDir dir;
  for (const char* name : {"c.fl", "a.fl", "B.fl", "b.fl", "_z.fl", "Ab.fl"}) test::WriteBytes(dir.File(name), "x");
  std::filesystem::create_directory(dir.File("account"));
  PosixEnv env;
  std::vector<std::string> names;
  ASSERT_TRUE(env.ListFolder(dir.path(), ListFolderOptions(), [&](const std::string& name, uint32_t size) {
                   names.push_back(name + ":" + std::to_string(size));
                   return true;
                 }).ok());
  // Upper-case forms order "A.FL" before "AB.FL" before "ACCOUNT" ('B' before 'C'); "B.fl"
  // precedes "b.fl" because byte 'B' is below 'b'. The folder reports size 0.
  std::vector<std::string> expected = {"a.fl:1", "Ab.fl:1", "account:0", "B.fl:1", "b.fl:1", "c.fl:1", "_z.fl:1"};
  EXPECT_EQ(names, expected);
}

class PosixEnvSignalTest : public testing::Test {
 protected:
  // Restores the default handlers, so handlers installed by CatchStopSignals do not outlive the
  // test.
  void TearDown() override {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
  }
};

TEST_F(PosixEnvSignalTest, AStopSignalArrivesAsOneCloseRequest) {
  PosixEnv env;
  // CatchStopSignals is static and acts for the whole process; before any signal, the queue must
  // report kNone.
  PosixEnv::CatchStopSignals();
  EXPECT_EQ(env.PumpOneMessage(), QueueMessage::kNone);
  for (int signal : {SIGTERM, SIGINT}) {
    // std::raise returns only after the handler has run, so the close request is already pending
    // for the next pump; the second pump must then see kNone, which shows a signal is reported
    // once.
    ASSERT_EQ(std::raise(signal), 0);
    EXPECT_EQ(env.PumpOneMessage(), QueueMessage::kClose) << signal;
    EXPECT_EQ(env.PumpOneMessage(), QueueMessage::kNone) << signal;
  }
}

}  // namespace
}  // namespace rm
