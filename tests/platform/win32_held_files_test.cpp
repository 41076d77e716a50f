// Files that another program holds open, as the game server, a virus scanner, an
// indexer or a backup tool do on Windows: a held file is not a missing one, a
// replacement waits a moment for the holder to let go, and the file keeps its
// attributes, owner and access list. A handle that this test opens without
// sharing holds a file as another process's would: Windows checks sharing per
// handle.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
#undef DeleteFile
#undef ReplaceFile

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/win32_env.h"
#include "tests/support/temp_dir.h"

namespace rm {
namespace {

// Opens path with the given sharing for the life of the object (or until Let
// Go), as another program would.
class Holder {
 public:
  Holder(const std::string& path, DWORD share)
      : handle_(::CreateFileA(path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {}
  ~Holder() { LetGo(); }
  bool holding() const { return handle_ != INVALID_HANDLE_VALUE; }
  void LetGo() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }
  // Lets go after ms on a thread of its own.
  std::thread LetGoAfter(int ms) {
    return std::thread([this, ms] {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      LetGo();
    });
  }

 private:
  HANDLE handle_;
};

Status Replace(Env& env, const std::string& path, const std::string& bytes) {
  Status status;
  std::unique_ptr<FileReplacement> replacement = env.StartReplacement(path, ReplaceFileOptions(), &status);
  if (!replacement) return status;
  replacement->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  replacement->Close();
  return replacement->Commit();
}

TEST(Win32HeldFilesTest, AFileHeldWithoutSharingReadsAsBusyNotAsMissing) {
  test::TempDir dir;
  const std::string save = dir.File("held.fl");
  test::WriteBytes(save, "a save file");
  Win32Env env;
  ByteBuffer bytes;
  {
    Holder holder(save, 0);
    ASSERT_TRUE(holder.holding());
    const Status status = env.ReadFile(save, ReadFileOptions(), &bytes);
    EXPECT_EQ(status.code(), Status::Code::kBusy) << status.ToString();
    EXPECT_FALSE(status.IsNotFound());
    EXPECT_TRUE(bytes.empty());
  }
  // Held for a moment only: the read waits for it.
  Holder brief(save, 0);
  ASSERT_TRUE(brief.holding());
  std::thread letting_go = brief.LetGoAfter(60);
  const Status status = env.ReadFile(save, ReadFileOptions(), &bytes);
  letting_go.join();
  ASSERT_TRUE(status.ok()) << status.ToString();
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "a save file");
}

TEST(Win32HeldFilesTest, AReplacementWaitsForTheHolderToLetGo) {
  test::TempDir dir;
  const std::string save = dir.File("save.fl");
  test::WriteBytes(save, "old");
  Win32Env env;
  // A scanner's hold: reading and writing shared, deleting (and so renaming
  // over the file) not.
  Holder scanner(save, FILE_SHARE_READ | FILE_SHARE_WRITE);
  ASSERT_TRUE(scanner.holding());
  std::thread letting_go = scanner.LetGoAfter(300);
  const Status status = Replace(env, save, "new");
  letting_go.join();
  EXPECT_TRUE(status.ok()) << status.ToString();
  EXPECT_EQ(test::ReadBytes(save), "new");
  EXPECT_TRUE(test::TemporaryFilesIn(dir.path()).empty());
}

TEST(Win32HeldFilesTest, AReplacementThatTheHolderNeverAllowsFailsAndLeavesTheFile) {
  test::TempDir dir;
  const std::string save = dir.File("save.fl");
  test::WriteBytes(save, "old");
  Win32Env env;
  for (DWORD share : {DWORD{0}, DWORD{FILE_SHARE_READ | FILE_SHARE_WRITE}}) {
    Holder server(save, share);
    ASSERT_TRUE(server.holding());
    const Status status = Replace(env, save, "new");
    EXPECT_EQ(status.code(), Status::Code::kBusy) << share << ": " << status.ToString();
    EXPECT_NE(status.message().find(save), std::string::npos) << status.ToString();
    server.LetGo();
    EXPECT_EQ(test::ReadBytes(save), "old") << share;
    EXPECT_TRUE(test::TemporaryFilesIn(dir.path()).empty()) << share;
  }
}

// The access list in the security descriptor definition language, for the
// comparison.
std::string AccessListOf(const std::string& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor) != ERROR_SUCCESS) {
    return "<unreadable>";
  }
  char* text = nullptr;
  std::string result = "<unconvertible>";
  if (::ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION,
                                                             &text, nullptr)) {
    result = text;
    ::LocalFree(text);
  }
  ::LocalFree(descriptor);
  return result;
}

bool SetAccessList(const std::string& path, const char* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr)) return false;
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL dacl = nullptr;
  ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  const DWORD err = ::SetNamedSecurityInfoA(const_cast<char*>(path.c_str()), SE_FILE_OBJECT,
                                            DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr,
                                            nullptr, dacl, nullptr);
  ::LocalFree(descriptor);
  return err == ERROR_SUCCESS;
}

TEST(Win32HeldFilesTest, TheReplacedFileKeepsItsAccessList) {
  test::TempDir dir;
  const std::string save = dir.File("save.fl");
  const std::string plain = dir.File("plain.fl");
  test::WriteBytes(save, "old");
  test::WriteBytes(plain, "old");
  // Full control for the administrators and the system, reading for everyone:
  // nothing that a new file in this folder would get by itself.
  const char* kList = "D:P(A;;FA;;;BA)(A;;FA;;;SY)(A;;FR;;;WD)";
  ASSERT_TRUE(SetAccessList(save, kList));
  const std::string before = AccessListOf(save);
  if (before == AccessListOf(plain)) GTEST_SKIP() << "this file system keeps no access lists of its own (Wine shows the same made-up one "
                                                   "for every file)";
  Win32Env env;
  ASSERT_TRUE(Replace(env, save, "new").ok());
  EXPECT_EQ(test::ReadBytes(save), "new");
  EXPECT_EQ(AccessListOf(save), before);
  // A file with the folder's own list keeps it too, without being set.
  const std::string plain_before = AccessListOf(plain);
  ASSERT_TRUE(Replace(env, plain, "new").ok());
  EXPECT_EQ(AccessListOf(plain), plain_before);
}

}  // namespace
}  // namespace rm
