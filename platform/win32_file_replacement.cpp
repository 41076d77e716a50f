#include "platform/win32_file_replacement.h"

#include <aclapi.h>

#include <algorithm>
#include <vector>

#include "platform/temporary_name.h"
#include "platform/win32_files.h"

namespace rm {
namespace {

// How long a rename waits for another program to let go of the target: a virus
// scanner or an indexer opens a file that has just been written, briefly.
constexpr DWORD kRenameWaitMs = 2000;
constexpr DWORD kRenameRetryMs = 50;

// The owner, group and access list of a file, as its replacement must have them.
class FileSecurity {
 public:
  FileSecurity() = default;
  ~FileSecurity() {
    if (descriptor_ != nullptr) ::LocalFree(descriptor_);
  }
  FileSecurity(const FileSecurity&) = delete;
  FileSecurity& operator=(const FileSecurity&) = delete;

  // Reads them from the file at path, never through a link. A file system that
  // keeps no security (FAT) leaves nothing to carry, which is no failure.
  DWORD Read(const std::wstring& path) {
    HANDLE handle = ::CreateFileW(path.c_str(), READ_CONTROL | FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                  FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return ::GetLastError();
    HandleCloser closer(handle);
    const DWORD err = ReadFrom(handle);
    return err == ERROR_NOT_SUPPORTED || err == ERROR_INVALID_FUNCTION ? ERROR_SUCCESS : err;
  }

  // Gives them to the open file (which must allow READ_CONTROL and WRITE_DAC,
  // and WRITE_OWNER when its owner or group differs). Only what differs is set:
  // a new file in the same folder mostly has the same already, and setting the
  // owner to another user needs a privilege.
  DWORD ApplyTo(HANDLE file) const {
    if (descriptor_ == nullptr) return ERROR_SUCCESS;
    FileSecurity now;
    DWORD err = now.ReadFrom(file);
    if (err != ERROR_SUCCESS) return err;
    SECURITY_INFORMATION what = 0;
    if (!SameSid(owner_, now.owner_)) what |= OWNER_SECURITY_INFORMATION;
    if (!SameSid(group_, now.group_)) what |= GROUP_SECURITY_INFORMATION;
    if (!SameAcl(dacl_, now.dacl_) || protected_dacl_ != now.protected_dacl_) {
      what |= DACL_SECURITY_INFORMATION |
              (protected_dacl_ ? PROTECTED_DACL_SECURITY_INFORMATION : UNPROTECTED_DACL_SECURITY_INFORMATION);
    }
    if (what == 0) return ERROR_SUCCESS;
    return ::SetSecurityInfo(file, SE_FILE_OBJECT, what, (what & OWNER_SECURITY_INFORMATION) ? owner_ : nullptr,
                             (what & GROUP_SECURITY_INFORMATION) ? group_ : nullptr,
                             (what & DACL_SECURITY_INFORMATION) ? dacl_ : nullptr, nullptr);
  }

 private:
  DWORD ReadFrom(HANDLE handle) {
    const DWORD err = ::GetSecurityInfo(handle, SE_FILE_OBJECT,
                                        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION |
                                            DACL_SECURITY_INFORMATION,
                                        &owner_, &group_, &dacl_, nullptr, &descriptor_);
    if (err != ERROR_SUCCESS) return err;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    if (::GetSecurityDescriptorControl(descriptor_, &control, &revision)) {
      protected_dacl_ = (control & SE_DACL_PROTECTED) != 0;
    }
    return ERROR_SUCCESS;
  }

  static bool SameSid(PSID a, PSID b) { return a == nullptr ? b == nullptr : b != nullptr && ::EqualSid(a, b); }

  // The same entries in the same order; a missing list (everyone may do
  // everything) only equals another missing one.
  static bool SameAcl(PACL a, PACL b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->AclSize == b->AclSize && std::equal(reinterpret_cast<const unsigned char*>(a),
                                                  reinterpret_cast<const unsigned char*>(a) + a->AclSize,
                                                  reinterpret_cast<const unsigned char*>(b));
  }

  PSECURITY_DESCRIPTOR descriptor_ = nullptr;  // owns what the pointers below point into
  PSID owner_ = nullptr;
  PSID group_ = nullptr;
  PACL dacl_ = nullptr;
  bool protected_dacl_ = false;
};

// Renames the open file to path (a full path, never a relative one: Wine takes
// a bare name relative to the current folder, not to the file's own), replacing
// what is there. Through the handle, so that it is this file that takes the
// target's place, whatever happens to its own name meanwhile.
bool RenameByHandle(HANDLE file, const std::wstring& path, DWORD* err) {
  std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + path.size() * sizeof(wchar_t));
  auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  rename->ReplaceIfExists = TRUE;
  rename->RootDirectory = nullptr;
  rename->FileNameLength = static_cast<DWORD>(path.size() * sizeof(wchar_t));
  std::copy(path.begin(), path.end(), rename->FileName);
  if (::SetFileInformationByHandle(file, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()))) return true;
  *err = ::GetLastError();
  return false;
}

class Win32Replacement : public FileReplacement {
 public:
  Win32Replacement(HANDLE folder, HANDLE file, std::wstring target, std::string target_path, bool existed,
                   const BY_HANDLE_FILE_INFORMATION& target_info, std::unique_ptr<FileSecurity> security)
      : folder_(folder),
        file_(file),
        target_(std::move(target)),
        target_path_(std::move(target_path)),
        existed_(existed),
        target_info_(target_info),
        security_(std::move(security)) {}

  ~Win32Replacement() override {
    if (file_ != INVALID_HANDLE_VALUE) {
      // Deleted through its handle: nothing else by that name can be hit.
      FILE_DISPOSITION_INFO disposition = {TRUE};  // its one field, DeleteFile
      ::SetFileInformationByHandle(file_, FileDispositionInfo, &disposition, sizeof disposition);
      ::CloseHandle(file_);
    }
    if (folder_ != INVALID_HANDLE_VALUE) ::CloseHandle(folder_);
  }

  int64_t Read(void*, uint32_t) override { return -1; }
  bool Write(const void* data, uint32_t count) override {
    if (file_ == INVALID_HANDLE_VALUE) return Remember(ERROR_INVALID_HANDLE);
    return WriteAllToHandle(file_, data, count) || Remember(::GetLastError());
  }
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    const int64_t position = SeekHandle(file_, offset, origin);
    if (position < 0) Remember(::GetLastError());
    return position;
  }
  int64_t Length() override {
    LARGE_INTEGER size;
    return ::GetFileSizeEx(file_, &size) ? size.QuadPart : -1;
  }
  bool Sync() override { return ::FlushFileBuffers(file_) || Remember(::GetLastError()); }
  bool Close() override { return file_ != INVALID_HANDLE_VALUE; }

  Status Failure() const override { return first_error_ == 0 ? Status::Ok() : ErrorStatus(first_error_, target_path_); }

  Status Commit() override {
    if (first_error_ != 0) return Failure();
    if (file_ == INVALID_HANDLE_VALUE) return Status(Status::Code::kIOError, target_path_ + ": already committed");
    if (!::FlushFileBuffers(file_)) return ErrorStatus(::GetLastError(), target_path_);
    if (existed_) {
      // The file keeps its attributes (hidden, archive, ...), its owner and who
      // may do what with it.
      FILE_BASIC_INFO basic = {};
      basic.FileAttributes = target_info_.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                                              FILE_ATTRIBUTE_ARCHIVE |
                                                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
      if (basic.FileAttributes == 0) basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
      if (!::SetFileInformationByHandle(file_, FileBasicInfo, &basic, sizeof basic)) {
        return ErrorStatus(::GetLastError(), target_path_ + ": cannot keep the file's attributes");
      }
      const DWORD err = security_->ApplyTo(file_);
      if (err != ERROR_SUCCESS) {
        return ErrorStatus(err, target_path_ + ": cannot keep the file's owner and access rights");
      }
    }
    // The target must still be the file that this replacement was started for.
    BY_HANDLE_FILE_INFORMATION now = {};
    const DWORD err = InspectWithoutFollowing(target_, &now);
    const bool exists_now = err == ERROR_SUCCESS;
    if (!exists_now && err != ERROR_FILE_NOT_FOUND) return ErrorStatus(err, target_path_);
    if (exists_now != existed_ || (existed_ && !(IdentityOf(now) == IdentityOf(target_info_)))) {
      return Status(Status::Code::kChanged, target_path_ + ": changed on disk while it was being written");
    }
    DWORD rename_err = ERROR_SUCCESS;
    for (DWORD waited = 0;; waited += kRenameRetryMs) {
      if (RenameByHandle(file_, target_, &rename_err)) break;
      // Another program holding the target open refuses the rename with one
      // of these until it lets go.
      const bool held = IsHeldByAnotherProgram(rename_err) || rename_err == ERROR_ACCESS_DENIED;
      if (!held || waited >= kRenameWaitMs) {
        Status status = ErrorStatus(rename_err, target_path_);
        if (!held) return status;
        return Status(Status::Code::kBusy, status.message() + " (another program holds it open)");
      }
      ::Sleep(kRenameRetryMs);
    }
    ::CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    return Status::Ok();
  }

 private:
  bool Remember(DWORD err) {
    if (first_error_ == 0) first_error_ = err != 0 ? err : ERROR_WRITE_FAULT;
    return false;
  }

  HANDLE folder_;
  HANDLE file_;
  std::wstring target_;
  std::string target_path_;
  bool existed_;
  BY_HANDLE_FILE_INFORMATION target_info_;
  std::unique_ptr<FileSecurity> security_;
  DWORD first_error_ = 0;
};

// path made absolute (an extended-length path stays as it is); empty when it
// cannot be.
std::wstring FullPath(const std::wstring& path) {
  if (path.compare(0, 4, L"\\\\?\\") == 0) return path;
  return FullPathName(path);
}

// A new file in the folder of wide_target under an unpredictable name, open for
// writing without sharing and for taking the target's security. Null when it
// cannot be made; *err says why.
HANDLE CreateTemporaryFile(const std::wstring& wide_target, DWORD* err) {
  const std::wstring folder_part = wide_target.substr(0, wide_target.find_last_of(L"\\/") + 1);
  // WRITE_OWNER is asked for only where the folder gives it.
  const DWORD full = GENERIC_WRITE | DELETE | READ_CONTROL | WRITE_DAC | WRITE_OWNER;
  for (DWORD access : {full, full & ~static_cast<DWORD>(WRITE_OWNER)}) {
    for (int attempt = 0; attempt < 16; ++attempt) {
      const std::string temp_name = NewTemporaryFileName();  // ASCII only
      const std::wstring temp = folder_part + std::wstring(temp_name.begin(), temp_name.end());
      HANDLE file = ::CreateFileW(temp.c_str(), access, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
      if (file != INVALID_HANDLE_VALUE) return file;
      *err = ::GetLastError();
      if (*err != ERROR_FILE_EXISTS && *err != ERROR_ALREADY_EXISTS) break;
    }
    if (*err != ERROR_ACCESS_DENIED) break;
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

std::unique_ptr<FileReplacement> StartWin32Replacement(const std::string& target, const ReplaceFileOptions& options,
                                                       Status* status) {
  const std::size_t separator = target.find_last_of("\\/");
  const std::string folder = separator == std::string::npos ? std::string(".") : target.substr(0, separator + 1);
  const std::string name = separator == std::string::npos ? target : target.substr(separator + 1);
  if (name.empty() || name == "." || name == "..") {
    *status = Status(Status::Code::kInvalidPath, target + ": not a file name");
    return nullptr;
  }
  std::wstring wide_target;
  std::wstring wide_folder;
  if (!ToWidePath(target, &wide_target, status) || !ToWidePath(folder, &wide_folder, status)) return nullptr;
  wide_target = FullPath(wide_target);
  if (wide_target.empty()) {
    *status = Status(Status::Code::kInvalidPath, target + ": cannot be made a full Windows path");
    return nullptr;
  }
  // A handle of the folder, held without delete sharing until the replacement
  // ends, so that the folder cannot be renamed or swapped for a link meanwhile.
  HANDLE folder_handle = ::CreateFileW(wide_folder.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (folder_handle == INVALID_HANDLE_VALUE) {
    *status = ErrorStatus(::GetLastError(), folder);
    return nullptr;
  }
  HandleCloser folder_closer(folder_handle);
  BY_HANDLE_FILE_INFORMATION folder_info = {};
  if (!::GetFileInformationByHandle(folder_handle, &folder_info)) {
    *status = ErrorStatus(::GetLastError(), folder);
    return nullptr;
  }
  const bool folder_is_link = (folder_info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if (!(folder_info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (options.links == LinkPolicy::kRefuse && folder_is_link)) {
    *status = NotRegular(folder, folder_is_link ? "is a link (reparse point)" : "is not a folder");
    return nullptr;
  }
  BY_HANDLE_FILE_INFORMATION info = {};
  const DWORD err = InspectWithoutFollowing(wide_target, &info);
  const bool existed = err == ERROR_SUCCESS;
  if (!existed && err != ERROR_FILE_NOT_FOUND) {
    *status = ErrorStatus(err, target);
    return nullptr;
  }
  if (!existed && (options.must_exist || options.expected.Known())) {
    *status = Status(Status::Code::kNotFound, target + ": no longer exists");
    return nullptr;
  }
  auto security = std::make_unique<FileSecurity>();
  if (existed) {
    if (const char* kind = KindOfAttributes(info.dwFileAttributes)) {
      *status = NotRegular(target, kind);
      return nullptr;
    }
    if (options.expected.Known() && !(IdentityOf(info) == options.expected)) {
      *status = Status(Status::Code::kChanged, target + ": is no longer the file that was read");
      return nullptr;
    }
    // Windows refuses to replace a read-only file; so does the program, on every
    // system, so that the refusal does not depend on the file system.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
      *status = Status(Status::Code::kReadOnly, target + ": is read-only");
      return nullptr;
    }
    const DWORD security_err = security->Read(wide_target);
    if (security_err != ERROR_SUCCESS) {
      *status = ErrorStatus(security_err, target + ": cannot read the file's owner and access rights");
      return nullptr;
    }
  }
  DWORD create_err = ERROR_SUCCESS;
  HANDLE file = CreateTemporaryFile(wide_target, &create_err);
  if (file == INVALID_HANDLE_VALUE) {
    *status = ErrorStatus(create_err, folder + ": cannot create a new file there");
    return nullptr;
  }
  *status = Status::Ok();
  return std::make_unique<Win32Replacement>(folder_closer.Release(), file, wide_target, target, existed, info,
                                            std::move(security));
}

}  // namespace rm
