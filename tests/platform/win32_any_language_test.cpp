// Names in any language on Windows. The program's strings hold the system code
// page; the system names files in UTF-16. A name that the code page holds works
// everywhere (listing, reading, replacing, the current folder, the registry); a
// name that it lacks is refused with the reason or left out of a listing, and is
// never turned into a look-alike that names another file. Text for the console
// goes as UTF-16, so that it shows as it is.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <io.h>
#undef DeleteFile
#undef ReplaceFile

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/console_text.h"
#include "platform/win32_env.h"
#include "tests/support/temp_dir.h"

namespace rm {
namespace {

bool CodePageHolds(wchar_t letter) {
  char bytes[8];
  BOOL defaulted = FALSE;
  const UINT code_page = ::GetACP();
  const int length = ::WideCharToMultiByte(code_page, code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS, &letter, 1,
                                           bytes, sizeof bytes, nullptr, code_page == CP_UTF8 ? nullptr : &defaulted);
  wchar_t back[4];
  return length > 0 && !defaulted && ::MultiByteToWideChar(code_page, 0, bytes, length, back, 4) == 1 &&
         back[0] == letter;
}

// Letters outside ASCII: one that the system code page holds, and one that it
// lacks (preferably one that the system's best-fit tables would turn into an
// ASCII letter, "Ő" into "O"). 0 when there is none among the candidates.
wchar_t HeldLetter() {
  for (wchar_t letter : {L'\u00eb', L'\u0416', L'\u00f1', L'\u3042'}) {
    if (CodePageHolds(letter)) return letter;
  }
  return 0;
}
wchar_t LackingLetter() {
  for (wchar_t letter : {L'\u0150', L'\u0416', L'\u00eb', L'\u3042'}) {
    if (!CodePageHolds(letter)) return letter;
  }
  return 0;
}

std::string InCodePage(const std::wstring& text) {
  const int length = ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                        nullptr);
  return narrow;
}

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

void WriteWide(const std::wstring& path, const std::string& bytes) {
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  ::CloseHandle(file);
}

class AnyLanguageTest : public testing::Test {
 protected:
  void SetUp() override {
    held_ = HeldLetter();
    lacking_ = LackingLetter();
    if (held_ == 0 || lacking_ == 0) {
      GTEST_SKIP() << "the system code page (" << ::GetACP() << ") holds all or none of the candidate letters";
    }
  }

  wchar_t held_ = 0;
  wchar_t lacking_ = 0;
  test::TempDir dir_;
  Win32Env env_;
};

TEST_F(AnyLanguageTest, NamesTheCodePageHoldsWorkEverywhere) {
  const std::wstring name = std::wstring(L"Zo") + held_ + L".fl";
  const std::string path = dir_.File(InCodePage(name));
  WriteWide(Wide(dir_.path()) + name, "bytes");

  std::vector<std::string> listed;
  ASSERT_TRUE(env_.ListFolder(dir_.path(), ListFolderOptions(), [&](const std::string& entry, uint32_t) {
                    listed.push_back(entry);
                    return true;
                  }).ok());
  EXPECT_EQ(listed, std::vector<std::string>{InCodePage(name)});
  ByteBuffer bytes;
  ASSERT_TRUE(env_.ReadFile(path, ReadFileOptions(), &bytes).ok());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "bytes");
  EXPECT_TRUE(env_.ProbeFile(path).ok());
  Status status;
  std::unique_ptr<FileReplacement> replacement = env_.StartReplacement(path, ReplaceFileOptions(), &status);
  ASSERT_TRUE(replacement) << status.ToString();
  replacement->Write("new", 3);
  ASSERT_TRUE(replacement->Commit().ok());
  ASSERT_TRUE(env_.ReadFile(path, ReadFileOptions(), &bytes).ok());
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
}

TEST_F(AnyLanguageTest, ANameTheCodePageLacksIsLeftOutNeverTakenForALookAlike) {
  // "O.fl" is what the best-fit tables make of "Ő.fl" in Western code pages.
  WriteWide(Wide(dir_.path()) + L"O.fl", "another player's file");
  WriteWide(Wide(dir_.path()) + lacking_ + L".fl", "its own file");
  std::vector<std::string> listed;
  ASSERT_TRUE(env_.ListFolder(dir_.path(), ListFolderOptions(), [&](const std::string& entry, uint32_t) {
                    listed.push_back(entry);
                    return true;
                  }).ok());
  EXPECT_EQ(listed, std::vector<std::string>{"O.fl"});
}

TEST_F(AnyLanguageTest, ACurrentFolderTheCodePageLacksIsRefusedWithTheReason) {
  wchar_t saved[MAX_PATH];
  ASSERT_GT(::GetCurrentDirectoryW(MAX_PATH, saved), 0u);
  const std::wstring held_folder = Wide(dir_.path()) + L"Iv" + held_;
  const std::wstring lacking_folder = Wide(dir_.path()) + L"Iv" + lacking_;
  ASSERT_TRUE(::CreateDirectoryW(held_folder.c_str(), nullptr));
  ASSERT_TRUE(::CreateDirectoryW(lacking_folder.c_str(), nullptr));

  std::string folder;
  ASSERT_TRUE(::SetCurrentDirectoryW(held_folder.c_str()));
  Status status = env_.CurrentFolder(&folder);
  EXPECT_TRUE(status.ok()) << status.ToString();
  EXPECT_EQ(folder, InCodePage(held_folder));

  ASSERT_TRUE(::SetCurrentDirectoryW(lacking_folder.c_str()));
  status = env_.CurrentFolder(&folder);
  ::SetCurrentDirectoryW(saved);
  EXPECT_EQ(status.code(), Status::Code::kInvalidPath);
  EXPECT_NE(status.message().find("system code page"), std::string::npos) << status.message();
  EXPECT_EQ(folder, "");
}

TEST_F(AnyLanguageTest, ARegistryValueTheCodePageLacksReadsAsAbsent) {
  const std::wstring key_path = L"Software\\Rostermill tests\\" + std::to_wstring(::GetCurrentProcessId());
  HKEY key;
  ASSERT_EQ(::RegCreateKeyExW(HKEY_CURRENT_USER, key_path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
            ERROR_SUCCESS);
  const std::wstring held_value = std::wstring(L"C:\\users\\Iv") + held_ + L"\\Documents";
  const std::wstring lacking_value = std::wstring(L"C:\\users\\Iv") + lacking_ + L"\\Documents";
  for (const auto& [name, value] : {std::pair{L"Held", held_value}, std::pair{L"Lacking", lacking_value}}) {
    ::RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                     static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  ::RegCloseKey(key);
  const std::string narrow_key = InCodePage(key_path);
  EXPECT_EQ(env_.ReadRegistryString(narrow_key, "Held"), InCodePage(held_value));
  EXPECT_EQ(env_.ReadRegistryString(narrow_key, "Lacking"), "");
  ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Rostermill tests");
}

TEST(DocumentsFolderTest, TheSystemNamesTheUsersDocumentsFolder) {
  Win32Env env;
  std::string folder;
  const Status status = env.DocumentsFolder(&folder);
  ASSERT_TRUE(status.ok()) << status.ToString();
  EXPECT_TRUE(env.ProbeFolder(folder).ok()) << folder;
}

// A console of this process's own, whose screen the test reads back.
class ConsoleTest : public testing::Test {
 protected:
  void SetUp() override {
    ::FreeConsole();
    if (!::AllocConsole()) GTEST_SKIP() << "no console can be made here (error " << ::GetLastError() << ")";
    screen_ = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(screen_, INVALID_HANDLE_VALUE);
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(screen_), 0);
    ASSERT_GE(fd, 0);
    stream_ = _fdopen(fd, "w");
    ASSERT_NE(stream_, nullptr);
  }
  void TearDown() override {
    if (stream_ != nullptr) std::fclose(stream_);  // closes the handle too
    ::FreeConsole();
  }
  // The characters at the start of the first line of the screen.
  std::wstring FirstLine(int count) {
    std::vector<wchar_t> text(static_cast<std::size_t>(count));
    DWORD read = 0;
    ::ReadConsoleOutputCharacterW(screen_, text.data(), static_cast<DWORD>(count), COORD{0, 0}, &read);
    return std::wstring(text.data(), read);
  }

  HANDLE screen_ = INVALID_HANDLE_VALUE;
  std::FILE* stream_ = nullptr;
};

TEST_F(ConsoleTest, NamesShowAsTheyAreAndControlsAsEscapes) {
  const wchar_t held = HeldLetter();
  if (held == 0) GTEST_SKIP() << "no letter outside ASCII in this code page";
  const std::string name = "Zo" + InCodePage(std::wstring(1, held));
  WriteConsoleText(stream_, name + " \x1b[2J|");
  EXPECT_EQ(FirstLine(12), std::wstring(L"Zo") + held + L" \\x1B[2J|");
}

}  // namespace
}  // namespace rm
