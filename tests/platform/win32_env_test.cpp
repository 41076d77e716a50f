// Win32Env's own behaviour: the registry read, the current folder, the message
// queue, the console's stop requests and the file dialog's filter.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef DeleteFile
#undef ReplaceFile

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/console_env.h"
#include "platform/win32_env.h"
#include "tests/support/temp_dir.h"

namespace rm {
namespace {

// A registry key below HKEY_CURRENT_USER that exists for one test.
class RegistryTest : public testing::Test {
 protected:
  void SetUp() override {
    // Naming the key after the process id keeps test processes that run at once from sharing one
    // key.
    key_path_ = "Software\\Rostermill tests\\" + std::to_string(::GetCurrentProcessId());
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, key_path_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                                nullptr),
              ERROR_SUCCESS);
  }
  // Closes the handle first, then deletes the whole "Rostermill tests" tree, so the parent key
  // goes along with this process's key.
  void TearDown() override {
    ::RegCloseKey(key_);
    ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Rostermill tests");
  }

  // Stores bytes as they are: a text value need not end in a NUL.
  void SetValue(const char* name, DWORD type, const std::string& bytes) {
    ASSERT_EQ(::RegSetValueExA(key_, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                               static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }
  // Appends one NUL so the stored size counts the terminator, as an ordinary REG_SZ value has.
  std::string Text(const std::string& text) { return text + '\0'; }

  std::string key_path_;
  HKEY key_ = nullptr;
  Win32Env env_;
};

TEST_F(RegistryTest, ReadsTextValuesThatFitTheBuffer) {
  // 259 characters plus the NUL fill 260 bytes, the size of MAX_PATH. TooLong has one more
  // character, 261 bytes, and the read answers it with an empty string rather than a cut one.
  std::string longest(259, 'p');
  SetValue("Personal", REG_SZ, Text("C:\\Users\\Admin\\Documents"));
  SetValue("Longest", REG_SZ, Text(longest));
  SetValue("TooLong", REG_SZ, Text(longest + "p"));
  // Stored without a terminator, yet it must read back whole.
  SetValue("Unterminated", REG_SZ, "D:\\Docs");
  // A four-byte REG_DWORD holding 1: not text, so the read gives nothing.
  SetValue("Number", REG_DWORD, std::string("\x01\x00\x00\x00", 4));
  SetValue("Expandable", REG_EXPAND_SZ, Text("%SystemRoot%\\Docs"));

  EXPECT_EQ(env_.ReadRegistryString(key_path_, "Personal"), "C:\\Users\\Admin\\Documents");
  EXPECT_EQ(env_.ReadRegistryString(key_path_, "Longest"), longest);
  // A value that is too long, of the wrong type, missing, or under a missing key all read as "".
  // The caller cannot tell these cases apart.
  EXPECT_EQ(env_.ReadRegistryString(key_path_, "TooLong"), "");
  EXPECT_EQ(env_.ReadRegistryString(key_path_, "Unterminated"), "D:\\Docs");
  EXPECT_EQ(env_.ReadRegistryString(key_path_, "Number"), "");
  EXPECT_EQ(env_.ReadRegistryString(key_path_, "Missing"), "");
  EXPECT_EQ(env_.ReadRegistryString(key_path_ + "\\Missing", "Personal"), "");

  // The expected text is built from this process's own SystemRoot, so the check holds on any drive
  // or folder the system sits in.
  char system_root[MAX_PATH];
  ASSERT_GT(::GetEnvironmentVariableA("SystemRoot", system_root, sizeof system_root), 0u);
  EXPECT_EQ(env_.ReadRegistryString(key_path_, "Expandable"), std::string(system_root) + "\\Docs");
}

TEST_F(RegistryTest, PersonalNamesTheUsersDocumentsFolder) {
  // Like the fixture's keys, the path is relative and read below HKEY_CURRENT_USER. The test
  // depends on the machine's real per-user shell folder entry.
  std::string personal =
      env_.ReadRegistryString("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", "Personal");
  ASSERT_FALSE(personal.empty());
  EXPECT_TRUE(std::filesystem::is_directory(personal)) << personal;
}

// Changes the current folder for one test and puts it back.
class CurrentFolderTest : public testing::Test {
 protected:
  // The current folder belongs to the whole process. Restoring it in TearDown keeps later tests
  // from running inside a folder that TempDir removes.
  void SetUp() override { saved_ = std::filesystem::current_path(); }
  void TearDown() override { std::filesystem::current_path(saved_); }

  // On failure this returns the status message in angle brackets, so EXPECT_EQ prints the reason
  // instead of an empty string.
  std::string Current() {
    std::string folder;
    Status status = env_.CurrentFolder(&folder);
    return status.ok() ? folder : "<" + status.message() + ">";
  }

  std::filesystem::path saved_;
  test::TempDir dir_;
  Win32Env env_;
};

TEST_F(CurrentFolderTest, ReadsTheFolderWithoutTrailingSeparator) {
  // Longer than the 300 bytes the folder once had to fit in, where the system allows.
  std::string folder = dir_.path();
  // Pads the name up to 250 bytes, or by 10 at least. A 40-byte temp path gets 210 'c's; a
  // 245-byte one gets 10.
  folder += std::string(std::max<int>(10, 250 - static_cast<int>(folder.size())), 'c');
  ASSERT_TRUE(std::filesystem::create_directory(folder));
  ASSERT_TRUE(::SetCurrentDirectoryA(folder.c_str()));
  EXPECT_EQ(Current(), folder);

  ASSERT_TRUE(::SetCurrentDirectoryA((dir_.path()).c_str()));
  // dir_.path() ends in a separator, and CurrentFolder reports the same folder without it.
  EXPECT_EQ(Current(), dir_.path().substr(0, dir_.path().size() - 1));
}

TEST_F(CurrentFolderTest, TheRootOfADriveHasNoSeparatorEither) {
  // Even a drive root loses its separator, so "C:\" reads as "C:".
  ASSERT_TRUE(::SetCurrentDirectoryA("C:\\"));
  EXPECT_EQ(Current(), "C:");
}

TEST(Win32ListTest, ReportsFilesWithTheirSizesAndLeavesOutTheDotEntries) {
  test::TempDir dir;
  // 70000 is above 65535, so a size kept in 16 bits would show as a wrong count.
  test::WriteBytes(dir.File("abc.fl"), std::string(70000, 'z'));
  Win32Env env;
  std::vector<std::string> seen;
  ASSERT_TRUE(env.ListFolder(dir.path(), ListFolderOptions(), [&](const std::string& name, uint32_t size) {
                   seen.push_back(name + ":" + std::to_string(size));
                   return true;
                 }).ok());
  EXPECT_EQ(seen, (std::vector<std::string>{"abc.fl:70000"}));

  // A folder given without its separator is listed all the same.
  int entries = 0;
  // The separator is cut off here, and exactly one entry must still arrive, with "." and ".." left
  // out.
  EXPECT_TRUE(env.ListFolder(dir.path().substr(0, dir.path().size() - 1), ListFolderOptions(),
                             [&](const std::string&, uint32_t) {
                               ++entries;
                               return true;
                             })
                  .ok());
  EXPECT_EQ(entries, 1);
}

// Links (reparse points) in an account folder: made with CreateSymbolicLinkW
// where the system lets this process make them.
class Win32LinksTest : public testing::Test {
 protected:
  void SetUp() override {
    test::WriteBytes(dir_.File("outside.fl"), "root's own bytes");
    std::filesystem::create_directory(dir_.File("account"));
    // The link sits inside the account folder but points at a file outside it. That is what the
    // refusals below guard against.
    const std::wstring link = std::filesystem::path(dir_.File("account\\link.fl")).wstring();
    const std::wstring target = std::filesystem::path(dir_.File("outside.fl")).wstring();
    // Wine answers CreateSymbolicLinkW with success but makes nothing.
    if (!::CreateSymbolicLinkW(link.c_str(), target.c_str(), 0) ||
        ::GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES) {
      // Skipping in SetUp skips the test body too.
      GTEST_SKIP() << "this system makes no symbolic link here (error " << ::GetLastError() << ")";
    }
  }

  test::TempDir dir_;
  Win32Env env_;
};

TEST_F(Win32LinksTest, ALinkIsNotListedNorReadNorReplaced) {
  test::WriteBytes(dir_.File("account\\real.fl"), "12345");
  std::vector<std::string> seen;
  ASSERT_TRUE(env_.ListFolder(dir_.File("account\\"), ListFolderOptions(), [&](const std::string& name, uint32_t size) {
                    seen.push_back(name + ":" + std::to_string(size));
                    return true;
                  }).ok());
  // The link is missing from the listing even though its target exists, so only the real file and
  // its size show.
  EXPECT_EQ(seen, (std::vector<std::string>{"real.fl:5"}));

  ReadFileOptions refuse;
  refuse.links = LinkPolicy::kRefuse;
  ByteBuffer bytes;
  EXPECT_EQ(env_.ReadFile(dir_.File("account\\link.fl"), refuse, &bytes).code(), Status::Code::kNotRegularFile);
  // A refused read leaves the buffer empty, not partly filled.
  EXPECT_TRUE(bytes.empty());

  ReplaceFileOptions options;
  options.links = LinkPolicy::kRefuse;
  Status status;
  EXPECT_FALSE(env_.StartReplacement(dir_.File("account\\link.fl"), options, &status));
  EXPECT_EQ(status.code(), Status::Code::kNotRegularFile) << status.ToString();
  // The target outside the account keeps its bytes, so the refused replacement did not follow the
  // link.
  EXPECT_EQ(test::ReadBytes(dir_.File("outside.fl")), "root's own bytes");
}

TEST(Win32ReplaceTest, AReadOnlyFileIsNotReplacedAndAHiddenOneStaysHidden) {
  test::TempDir dir;
  const std::string read_only = dir.File("read-only.fl");
  test::WriteBytes(read_only, "old");
  ASSERT_TRUE(::SetFileAttributesA(read_only.c_str(), FILE_ATTRIBUTE_READONLY));
  Win32Env env;
  Status status;
  EXPECT_FALSE(env.StartReplacement(read_only, ReplaceFileOptions(), &status));
  // The read-only file is refused up front with kReadOnly, before any bytes are written.
  EXPECT_EQ(status.code(), Status::Code::kReadOnly) << status.ToString();
  ::SetFileAttributesA(read_only.c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(test::ReadBytes(read_only), "old");

  const std::string hidden = dir.File("hidden.fl");
  test::WriteBytes(hidden, "old");
  ASSERT_TRUE(::SetFileAttributesA(hidden.c_str(), FILE_ATTRIBUTE_HIDDEN));
  std::unique_ptr<FileReplacement> replacement = env.StartReplacement(hidden, ReplaceFileOptions(), &status);
  ASSERT_TRUE(replacement) << status.ToString();
  // The order is Write, then Close, then Commit. The hidden file is replaced only at Commit.
  ASSERT_TRUE(replacement->Write("new", 3));
  replacement->Close();
  ASSERT_TRUE(replacement->Commit().ok());
  EXPECT_EQ(test::ReadBytes(hidden), "new");
  // The hidden attribute survives the commit, so the new file takes on the old file's attributes.
  EXPECT_TRUE(::GetFileAttributesA(hidden.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

// Empties this thread's queue before and after each test.
class MessageQueueTest : public testing::Test {
 protected:
  // Draining before and after keeps messages that other tests leave on this thread from counting
  // here.
  void SetUp() override { Drain(); }
  void TearDown() override { Drain(); }
  // PM_REMOVE takes each message off without dispatching it, until the queue is empty.
  static void Drain() {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  Win32Env env_;
};

// Each call takes at most one message. kNone means the queue was empty, so two posts need two
// calls.
TEST_F(MessageQueueTest, TakesOneMessageAtATime) {
  EXPECT_EQ(env_.PumpOneMessage(), QueueMessage::kNone);
  ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), WM_USER, 0, 0));
  ASSERT_TRUE(::PostThreadMessageA(::GetCurrentThreadId(), WM_USER + 1, 0, 0));
  EXPECT_EQ(env_.PumpOneMessage(), QueueMessage::kDispatched);
  EXPECT_EQ(env_.PumpOneMessage(), QueueMessage::kDispatched);
  EXPECT_EQ(env_.PumpOneMessage(), QueueMessage::kNone);
}

// Counts WM_CLOSE through the int pointer kept in GWLP_USERDATA. Returning 0 keeps DefWindowProc
// from destroying the window, which it does on WM_CLOSE.
LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) {
    ++*reinterpret_cast<int*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    return 0;  // the window stays; its owner decides
  }
  return ::DefWindowProcA(window, message, wparam, lparam);
}

TEST_F(MessageQueueTest, ACloseRequestIsHandedToItsWindowAndReported) {
  WNDCLASSA window_class = {};
  window_class.lpfnWndProc = RecordingWindowProc;
  window_class.hInstance = ::GetModuleHandleA(nullptr);
  window_class.lpszClassName = "RostermillQueueTest";
  ::RegisterClassA(&window_class);
  // HWND_MESSAGE makes a message-only window: it is never shown but still receives posted
  // messages.
  HWND window = ::CreateWindowExA(0, "RostermillQueueTest", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  window_class.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  int closes = 0;
  ::SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&closes));

  ASSERT_TRUE(::PostMessageA(window, WM_CLOSE, 0, 0));
  EXPECT_EQ(env_.PumpOneMessage(), QueueMessage::kClose);
  // The count of 1 shows PumpOneMessage dispatched the close to the window before reporting
  // kClose.
  EXPECT_EQ(closes, 1);
  ::DestroyWindow(window);
}

TEST_F(MessageQueueTest, AQuitRequestStaysForTheMessageLoop) {
  ::PostQuitMessage(7);
  // PumpOneMessage reports the quit, yet WM_QUIT stays queued with its exit code 7, as the Peek
  // below checks.
  EXPECT_EQ(env_.PumpOneMessage(), QueueMessage::kQuit);
  // The loop that runs once the operation has stopped still sees it.
  MSG message;
  ASSERT_TRUE(::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(message.wParam, 7u);
}

TEST(ConsoleStopTest, CtrlCArrivesAsACloseRequest) {
  std::unique_ptr<Env> env = CreateConsoleEnv();
  env->CatchStopRequests();
  // Group 0 sends Ctrl+C to every process on this console. Without a console the call fails and
  // the test is skipped.
  if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) GTEST_SKIP() << "no console to raise Ctrl+C in";
  // The handler runs on a thread of its own: wait for it.
  QueueMessage seen = QueueMessage::kNone;
  // Polls up to 200 times, 10 ms apart, about two seconds in all.
  for (int i = 0; i < 200 && seen == QueueMessage::kNone; ++i) {
    seen = env->PumpOneMessage();
    if (seen == QueueMessage::kNone) ::Sleep(10);
  }
  EXPECT_EQ(seen, QueueMessage::kClose);
  // One Ctrl+C gives exactly one close request.
  EXPECT_EQ(env->PumpOneMessage(), QueueMessage::kNone);
}

TEST(FileDialogFilterTest, BarsBecomeNulsAndTheListEndsWithTwo) {
  using namespace std::string_literals;
  struct Case {
    std::string bars;
    std::string nuls;
  } cases[] = {
      {"Player files (*.fl)|*.fl||", "Player files (*.fl)\0*.fl\0\0"s},
      {"Player files (*.fl)|*.fl", "Player files (*.fl)\0*.fl\0\0"s},
      {"A|*.a|B|*.b|", "A\0*.a\0B\0*.b\0\0"s},
      {"", "\0\0"s},
  };
  // Trailing bars are dropped and two NULs always end the list. So "…|*.fl||", "…|*.fl" and even
  // an empty string all end in exactly two.
  for (const Case& c : cases) EXPECT_EQ(FileDialogFilter(c.bars), c.nuls) << c.bars;
}

}  // namespace
}  // namespace rm
