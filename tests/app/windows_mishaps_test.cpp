// What the command line does on Windows with what Windows does to files and
// names: a save file that another program holds open, and folders whose names
// lie outside the system code page. Each ends in a clear message and an intact
// roster, never in a player lost or another folder scanned.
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

#include "app/cli/cli_commands.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"

namespace rm::test {
namespace {

class WindowsMishapsTest : public ::testing::Test {
 protected:
  WindowsMishapsTest() {
    std::filesystem::create_directory(dir_.File("program"));
    WriteBytes(dir_.File("program\\QUIL_Factions.txt"), "li_n_grp,Liberty Navy\nss_neu_grp,Neutral\n");
    WriteBytes(dir_.File("program\\QUIL_BaseClans.txt"), "Freelancer,ss_neu_grp,[DefaultClan]\nHawks,li_n_grp,[NH]\n");
    std::filesystem::create_directory(dir_.File("server"));
    for (int i = 0; i < 8; ++i) {
      const std::string name = "[nh]Pilot" + std::to_string(i);
      files_.push_back(server_.AddCharacter("acct" + std::to_string(i % 3), "p" + std::to_string(i) + ".fl", name,
                                            {"house = 0.1, li_n_grp"}));
    }
  }

  int Run(std::vector<std::string> args) {
    std::vector<std::string> all = {"--quiet", "--program-dir", dir_.File("program"), "--accounts",
                                    dir_.File("server")};
    all.insert(all.end(), args.begin(), args.end());
    testing::internal::CaptureStderr();
    const int status = cli::RunCommandLine(all);
    err_ = testing::internal::GetCapturedStderr();
    return status;
  }
  std::string PlayerList() { return ReadBytes(dir_.File("program\\PlyrList.bin")); }
  int PlayersListed() {
    const std::string list = PlayerList();
    return static_cast<int>(std::count(list.begin(), list.end(), '\n') / 4);
  }

  TempDir dir_;
  ServerBuilder server_{dir_.File("server\\")};
  std::vector<std::string> files_;
  std::string err_;
};

TEST_F(WindowsMishapsTest, ASaveFileHeldByAnotherProgramKeepsItsPlayer) {
  ASSERT_EQ(Run({"validate-all", "--clan", "Hawks"}), cli::kExitOk);
  ASSERT_EQ(PlayersListed(), 8);
  const std::string before = ReadBytes(files_[7]);
  // The game server writing the eighth file, sharing nothing.
  HANDLE held = ::CreateFileA(files_[7].c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);

  EXPECT_EQ(Run({"scan"}), cli::kExitOk);
  EXPECT_NE(err_.find(files_[7]), std::string::npos) << err_;
  EXPECT_EQ(PlayersListed(), 8) << PlayerList();
  EXPECT_NE(PlayerList().find("[nh]Pilot7\n2\nHawks\n"), std::string::npos) << PlayerList();

  // The update writes the seven others and leaves the held one as it is, with
  // the reason: it could not be read, so there is nothing to write it from.
  EXPECT_EQ(Run({"update"}), cli::kExitOk);
  EXPECT_NE(err_.find(files_[7] + ": not updated: it cannot be read"), std::string::npos) << err_;
  std::vector<std::string> lines = ReadCharacterLines(files_[0]);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rep_group = li_n_grp"), lines.end());
  ::CloseHandle(held);
  EXPECT_EQ(ReadBytes(files_[7]), before);
  EXPECT_EQ(PlayersListed(), 8);
}

TEST_F(WindowsMishapsTest, ASaveFileThatCannotBeReplacedIsAFailedWrite) {
  ASSERT_EQ(Run({"validate-all", "--clan", "Hawks"}), cli::kExitOk);
  const std::string before = ReadBytes(files_[7]);
  // A reader that lets others read but not rename over the file, for longer
  // than the update waits.
  HANDLE held = ::CreateFileA(files_[7].c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(Run({"update"}), cli::kExitFailed);
  ::CloseHandle(held);
  EXPECT_NE(err_.find("failed: " + files_[7]), std::string::npos) << err_;
  EXPECT_EQ(ReadBytes(files_[7]), before);
  std::vector<std::string> lines = ReadCharacterLines(files_[0]);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rep_group = li_n_grp"), lines.end());
  for (const char* account : {"acct0", "acct1", "acct2"}) {
    EXPECT_TRUE(TemporaryFilesIn(dir_.File("server\\") + account).empty()) << account;
  }
  EXPECT_EQ(PlayersListed(), 8);
}

// The command-line program in a process of its own, for its wide command line.
#ifndef RM_CLI_PROGRAM
#error "RM_CLI_PROGRAM names rostermill.exe"
#endif

struct ProgramRun {
  DWORD exit_code = 0xFFFFFFFF;
  std::string output;  // standard output and standard error
};

ProgramRun RunProgram(const std::wstring& arguments) {
  std::string program = RM_CLI_PROGRAM;
  if (!program.empty() && program[0] == '/') program = "Z:" + program;  // a Unix path under Wine
  std::replace(program.begin(), program.end(), '/', '\\');
  std::wstring command = L"\"" + std::wstring(program.begin(), program.end()) + L"\" " + arguments;
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  HANDLE read_end = nullptr;
  HANDLE write_end = nullptr;
  ProgramRun run;
  if (!::CreatePipe(&read_end, &write_end, &inherit, 0)) return run;
  ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = write_end;
  startup.hStdError = write_end;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION process = {};
  const BOOL started = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
  ::CloseHandle(write_end);
  if (started) {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) run.output.append(buffer, got);
    ::WaitForSingleObject(process.hProcess, 60000);
    ::GetExitCodeProcess(process.hProcess, &run.exit_code);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
  }
  ::CloseHandle(read_end);
  return run;
}

bool CodePageHolds(wchar_t letter) {
  char bytes[8];
  BOOL defaulted = FALSE;
  const int length = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, &letter, 1, bytes, sizeof bytes, nullptr,
                                           &defaulted);
  return length > 0 && !defaulted;
}

TEST(WindowsArgumentsTest, AFolderOutsideTheCodePageIsRefusedNotTakenForAnother) {
  if (::GetACP() == CP_UTF8) GTEST_SKIP() << "the system code page holds every name";
  wchar_t lacking = 0;
  wchar_t held = 0;
  for (wchar_t letter : {L'\u0150', L'\u0416', L'\u00eb'}) {
    if (!CodePageHolds(letter) && lacking == 0) lacking = letter;
    if (CodePageHolds(letter) && held == 0) held = letter;
  }
  if (lacking == 0 || held == 0) GTEST_SKIP() << "no candidate letter fits this code page's test";
  TempDir dir;
  const std::wstring base(dir.path().begin(), dir.path().end());
  // "O" is what the best-fit tables make of "Ő": that folder must not be used.
  for (const std::wstring& name : {std::wstring(L"Iv") + lacking, std::wstring(L"IvO"), std::wstring(L"Iv") + held}) {
    ASSERT_TRUE(::CreateDirectoryW((base + name).c_str(), nullptr));
  }
  ProgramRun refused = RunProgram(L"--program-dir \"" + base + L"IvO\" --accounts \"" + base + L"Iv" + lacking +
                                  L"\" config");
  EXPECT_EQ(refused.exit_code, 2u) << refused.output;
  EXPECT_NE(refused.output.find("system code page"), std::string::npos) << refused.output;

  ProgramRun taken = RunProgram(L"--program-dir \"" + base + L"IvO\" --accounts \"" + base + L"Iv" + held +
                                L"\" config");
  EXPECT_EQ(taken.exit_code, 0u) << taken.output;
  char narrow[8] = {};
  ::WideCharToMultiByte(CP_ACP, 0, &held, 1, narrow, sizeof narrow, nullptr, nullptr);
  EXPECT_NE(taken.output.find(dir.path() + "Iv" + narrow), std::string::npos) << taken.output;
}

}  // namespace
}  // namespace rm::test
