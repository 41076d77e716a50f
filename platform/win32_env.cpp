#include "platform/win32_env.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commdlg.h>
// <windows.h> maps these names to their ANSI functions; here they are Env's methods.
#undef DeleteFile
#undef ReplaceFile

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "platform/console_env.h"
#include "platform/temporary_name.h"
#include "platform/terminal_text.h"

namespace rm {
namespace {

// Set by the console control handler: g_console_stop is taken by
// PumpOneMessage, g_console_signal stays for StopSignalReceived.
volatile LONG g_console_stop = 0;
volatile LONG g_console_signal = 0;

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // the default handling
  InterlockedExchange(&g_console_signal, static_cast<LONG>(StopSignal::kInterrupt));
  InterlockedExchange(&g_console_stop, 1);
  return TRUE;
}

// The registry value has room for 259 characters and the terminating NUL.
constexpr DWORD kRegistryValueBytes = 260;

// Reads and writes go to the system in pieces of at most this many bytes.
constexpr DWORD kMaxChunk = 1u << 30;

class Win32File : public File {
 public:
  explicit Win32File(HANDLE handle) : handle_(handle) {}
  ~Win32File() override { Close(); }

  int64_t Read(void* buffer, uint32_t count) override {
    char* out = static_cast<char*>(buffer);
    uint32_t done = 0;
    while (done < count) {
      DWORD want = count - done < kMaxChunk ? count - done : kMaxChunk;
      DWORD got = 0;
      if (!::ReadFile(handle_, out + done, want, &got, nullptr)) return -1;
      if (got == 0) break;  // the end of the file
      done += got;
    }
    return done;
  }

  bool Write(const void* data, uint32_t count) override {
    const char* in = static_cast<const char*>(data);
    uint32_t done = 0;
    while (done < count) {
      DWORD want = count - done < kMaxChunk ? count - done : kMaxChunk;
      DWORD put = 0;
      if (!::WriteFile(handle_, in + done, want, &put, nullptr) || put == 0) return false;
      done += put;
    }
    return true;
  }

  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    DWORD method = origin == SeekOrigin::kBegin ? FILE_BEGIN : origin == SeekOrigin::kCurrent ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!::SetFilePointerEx(handle_, distance, &position, method)) return -1;
    return position.QuadPart;
  }

  int64_t Length() override {
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handle_, &size)) return -1;
    return size.QuadPart;
  }

  bool Sync() override { return handle_ != INVALID_HANDLE_VALUE && ::FlushFileBuffers(handle_); }

  bool Close() override {
    if (handle_ == INVALID_HANDLE_VALUE) return true;
    BOOL closed = ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return closed != FALSE;
  }

 private:
  HANDLE handle_;
};

bool UsablePath(const std::string& path) {
  return !path.empty() && path.size() < kMaxPathLength && path.find('\0') == std::string::npos;
}

// The ANSI calls take paths shorter than MAX_PATH (less 12 for folders). Longer
// ones, which the program allows up to kMaxPathLength, go to the wide calls with
// the "\\?\" prefix that lifts the limit.
bool NeedsWideCall(const std::string& path) { return path.size() >= MAX_PATH - 12; }

// path in the system code page as an extended-length wide path. The prefix turns
// off the system's own path parsing, so the path is made absolute, with
// backslashes and without "." or ".." parts, first. Empty when it cannot be.
std::wstring ExtendedPath(const std::string& path) {
  int length = ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  DWORD needed = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring full(needed, L'\0');
  DWORD written = ::GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return std::wstring();
  full.resize(written);
  if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) return full;
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
  return L"\\\\?\\" + full;
}

// A name from a wide listing in the system code page, as the ANSI calls give it.
std::string NarrowName(const wchar_t* name) {
  int length = ::WideCharToMultiByte(CP_ACP, 0, name, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return std::string();
  std::string narrow(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, name, -1, narrow.data(), length, nullptr, nullptr);
  narrow.pop_back();  // the NUL
  return narrow;
}

HANDLE CreateFileAnyLength(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  if (!NeedsWideCall(path)) {
    return ::CreateFileA(path.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  std::wstring wide = ExtendedPath(path);
  if (wide.empty()) return INVALID_HANDLE_VALUE;
  return ::CreateFileW(wide.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// path (system code page) for the wide calls: as it is when short, else as an
// extended-length path. Empty when it cannot be converted.
std::wstring WidePath(const std::string& path) {
  if (NeedsWideCall(path)) return ExtendedPath(path);
  int length = ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), length);
  return wide;
}

// The system's text for error code err, without its line end.
std::string SystemMessage(DWORD err) {
  char* text = nullptr;
  DWORD length = ::FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                      FORMAT_MESSAGE_IGNORE_INSERTS,
                                  nullptr, err, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                  reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length != 0 && text != nullptr ? std::string(text, length) : std::string();
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  if (message.empty()) message = "system error " + std::to_string(err);
  return message;
}

Status ErrorStatus(DWORD err, const std::string& what) {
  Status::Code code = Status::Code::kIOError;
  switch (err) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: code = Status::Code::kNotFound; break;
    case ERROR_ACCESS_DENIED: code = Status::Code::kAccessDenied; break;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: code = Status::Code::kBusy; break;
    case ERROR_WRITE_PROTECT: code = Status::Code::kReadOnly; break;
    case ERROR_FILENAME_EXCED_RANGE: case ERROR_INVALID_NAME: code = Status::Code::kInvalidPath; break;
    case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: code = Status::Code::kIOError; break;
    default: break;
  }
  return Status(code, what + ": " + SystemMessage(err));
}

Status InvalidPath(const std::string& path) {
  if (path.empty()) return Status(Status::Code::kInvalidPath, "empty path");
  if (path.find('\0') != std::string::npos) return Status(Status::Code::kInvalidPath, "path holds a zero byte");
  return Status(Status::Code::kInvalidPath, path.substr(0, 60) + "...: path of " + std::to_string(path.size()) +
                                                " characters, more than the 999 the program accepts");
}

Status NotRegular(const std::string& path, const char* kind) {
  return Status(Status::Code::kNotRegularFile, path + ": " + kind);
}

// What a file's attributes make it, for one that is not a plain file; null for a
// plain file.
const char* KindOfAttributes(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return "is a link (reparse point)";
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "is a folder";
  if (attributes & FILE_ATTRIBUTE_DEVICE) return "is a device";
  return nullptr;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Closes a handle at the end of a scope unless released.
class HandleCloser {
 public:
  explicit HandleCloser(HANDLE handle) : handle_(handle) {}
  ~HandleCloser() {
    if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
  }
  HandleCloser(const HandleCloser&) = delete;
  HandleCloser& operator=(const HandleCloser&) = delete;
  HANDLE Release() {
    HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    return handle;
  }

 private:
  HANDLE handle_;
};

// What is at path, without following a link there: its attributes and identity.
// ERROR_FILE_NOT_FOUND and ERROR_PATH_NOT_FOUND tell that nothing is there.
DWORD InspectWithoutFollowing(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
  // A link shows in its attributes; Wine cannot open some links as themselves.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ::GetLastError();
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    *info = BY_HANDLE_FILE_INFORMATION{};
    info->dwFileAttributes = attributes;
    return ERROR_SUCCESS;
  }
  HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return ::GetLastError();
  const BOOL ok = ::GetFileInformationByHandle(handle, info);
  const DWORD err = ok ? ERROR_SUCCESS : ::GetLastError();
  ::CloseHandle(handle);
  return err;
}

class Win32Replacement : public FileReplacement {
 public:
  Win32Replacement(HANDLE folder, HANDLE file, std::wstring temp, std::wstring target, std::string target_path,
                   bool existed, const BY_HANDLE_FILE_INFORMATION& target_info)
      : folder_(folder),
        file_(file),
        temp_(std::move(temp)),
        target_(std::move(target)),
        target_path_(std::move(target_path)),
        existed_(existed),
        target_info_(target_info) {}

  ~Win32Replacement() override {
    if (file_ != INVALID_HANDLE_VALUE) ::CloseHandle(file_);
    if (!committed_) ::DeleteFileW(temp_.c_str());
    if (folder_ != INVALID_HANDLE_VALUE) ::CloseHandle(folder_);
  }

  int64_t Read(void*, uint32_t) override { return -1; }
  bool Write(const void* data, uint32_t count) override {
    const char* in = static_cast<const char*>(data);
    uint32_t done = 0;
    while (done < count) {
      DWORD want = count - done < kMaxChunk ? count - done : kMaxChunk;
      DWORD put = 0;
      if (file_ == INVALID_HANDLE_VALUE || !::WriteFile(file_, in + done, want, &put, nullptr) || put == 0) {
        return Remember(::GetLastError());
      }
      done += put;
    }
    return true;
  }
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    DWORD method = origin == SeekOrigin::kBegin ? FILE_BEGIN : origin == SeekOrigin::kCurrent ? FILE_CURRENT : FILE_END;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    LARGE_INTEGER position;
    if (!::SetFilePointerEx(file_, distance, &position, method)) {
      Remember(::GetLastError());
      return -1;
    }
    return position.QuadPart;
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
    if (!::FlushFileBuffers(file_)) return ErrorStatus(::GetLastError(), target_path_);
    ::CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    // The target must still be the file that this replacement was started for.
    BY_HANDLE_FILE_INFORMATION now = {};
    const DWORD err = InspectWithoutFollowing(target_, &now);
    const bool exists_now = err == ERROR_SUCCESS;
    if (!exists_now && err != ERROR_FILE_NOT_FOUND) return ErrorStatus(err, target_path_);
    if (exists_now != existed_ || (existed_ && !(IdentityOf(now) == IdentityOf(target_info_)))) {
      return Status(Status::Code::kChanged, target_path_ + ": changed on disk while it was being written");
    }
    // The file keeps its attributes (hidden, archive, ...).
    if (existed_) {
      const DWORD kept = target_info_.dwFileAttributes &
                         (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
      ::SetFileAttributesW(temp_.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL);
    }
    if (!::MoveFileExW(temp_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      return ErrorStatus(::GetLastError(), target_path_);
    }
    committed_ = true;
    return Status::Ok();
  }

 private:
  bool Remember(DWORD err) {
    if (first_error_ == 0) first_error_ = err != 0 ? err : ERROR_WRITE_FAULT;
    return false;
  }

  HANDLE folder_;
  HANDLE file_;
  std::wstring temp_;
  std::wstring target_;
  std::string target_path_;
  bool existed_;
  BY_HANDLE_FILE_INFORMATION target_info_;
  bool committed_ = false;
  DWORD first_error_ = 0;
};

}  // namespace

std::unique_ptr<File> Win32Env::OpenFile(const std::string& path, FileMode mode) {
  if (!UsablePath(path)) return nullptr;
  DWORD access = GENERIC_WRITE;
  // Writers let others read; readers let others do anything, so that reading a
  // character file never blocks the server that writes it.
  DWORD share = FILE_SHARE_READ;
  DWORD disposition = OPEN_EXISTING;
  switch (mode) {
    case FileMode::kRead:
      access = GENERIC_READ;
      share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
      break;
    case FileMode::kWrite: break;
    case FileMode::kCreateWrite: disposition = CREATE_ALWAYS; break;
  }
  // Without FILE_FLAG_BACKUP_SEMANTICS a folder cannot be opened: it fails like a
  // missing file.
  HANDLE handle = CreateFileAnyLength(path, access, share, disposition);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32File>(handle);
}

Status Win32Env::ReadFile(const std::string& path, const ReadFileOptions& options, ByteBuffer* bytes,
                          FileIdentity* identity) {
  bytes->clear();
  if (!UsablePath(path)) return InvalidPath(path);
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return Status(Status::Code::kInvalidPath, path + ": cannot be converted to a Windows path");
  const bool refuse_links = options.links == LinkPolicy::kRefuse;
  if (refuse_links) {
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      return NotRegular(path, "is a link (reparse point)");
    }
  }
  // Readers let others do anything, so that reading a character file never
  // blocks the server that writes it.
  HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | (refuse_links ? FILE_FLAG_OPEN_REPARSE_POINT : 0), nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD err = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (err == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      return NotRegular(path, "is a folder");
    }
    return ErrorStatus(err, path);
  }
  HandleCloser closer(handle);
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!::GetFileInformationByHandle(handle, &info)) return ErrorStatus(::GetLastError(), path);
  if (const char* kind = KindOfAttributes(info.dwFileAttributes & ~(refuse_links ? 0u : FILE_ATTRIBUTE_REPARSE_POINT))) {
    return NotRegular(path, kind);
  }
  if (::GetFileType(handle) != FILE_TYPE_DISK) return NotRegular(path, "is not a regular file");
  const uint64_t size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  if (size > options.max_bytes) {
    return Status(Status::Code::kTooLarge, path + ": " + std::to_string(size) + " bytes, more than the " +
                                               std::to_string(options.max_bytes) + " accepted");
  }
  // The file may grow while it is read: read up to one byte more than allowed.
  std::size_t capacity = static_cast<std::size_t>(size) + 1;
  bytes->resize(capacity);
  std::size_t got = 0;
  for (;;) {
    DWORD want = static_cast<DWORD>(std::min<std::size_t>(capacity - got, kMaxChunk));
    DWORD read = 0;
    if (!::ReadFile(handle, bytes->data() + got, want, &read, nullptr)) {
      const DWORD err = ::GetLastError();
      bytes->clear();
      return ErrorStatus(err, path);
    }
    got += read;
    if (read == 0 || got > options.max_bytes) break;
    if (got == capacity) {
      capacity = static_cast<std::size_t>(std::min<uint64_t>(capacity * 2, options.max_bytes + 1));
      bytes->resize(capacity);
    }
  }
  if (got > options.max_bytes) {
    bytes->clear();
    return Status(Status::Code::kTooLarge, path + ": grew beyond the " + std::to_string(options.max_bytes) +
                                               " bytes accepted while it was read");
  }
  bytes->resize(got);
  if (identity != nullptr) *identity = IdentityOf(info);
  return Status::Ok();
}

std::unique_ptr<FileReplacement> Win32Env::StartReplacement(const std::string& target,
                                                            const ReplaceFileOptions& options, Status* status) {
  if (!UsablePath(target)) {
    *status = InvalidPath(target);
    return nullptr;
  }
  const std::size_t separator = target.find_last_of("\\/");
  const std::string folder = separator == std::string::npos ? std::string(".") : target.substr(0, separator + 1);
  const std::string name = separator == std::string::npos ? target : target.substr(separator + 1);
  if (name.empty() || name == "." || name == "..") {
    *status = Status(Status::Code::kInvalidPath, target + ": not a file name");
    return nullptr;
  }
  const std::wstring wide_target = WidePath(target);
  const std::wstring wide_folder = WidePath(folder);
  if (wide_target.empty() || wide_folder.empty()) {
    *status = Status(Status::Code::kInvalidPath, target + ": cannot be converted to a Windows path");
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
  if (!(folder_info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ||
      (options.links == LinkPolicy::kRefuse && (folder_info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))) {
    *status = NotRegular(folder, (folder_info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? "is a link (reparse point)"
                                                                                               : "is not a folder");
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
  }
  std::wstring folder_part = wide_target.substr(0, wide_target.find_last_of(L"\\/") + 1);
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string temp_name = NewTemporaryFileName();  // ASCII only
    std::wstring temp = folder_part + std::wstring(temp_name.begin(), temp_name.end());
    HANDLE file = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      *status = Status::Ok();
      return std::make_unique<Win32Replacement>(folder_closer.Release(), file, std::move(temp), wide_target, target,
                                                existed, info);
    }
    if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  *status = ErrorStatus(::GetLastError(), folder + ": cannot create a new file there");
  return nullptr;
}

Status Win32Env::ProbeFile(const std::string& path) {
  if (!UsablePath(path)) return InvalidPath(path);
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return Status(Status::Code::kInvalidPath, path + ": cannot be converted to a Windows path");
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorStatus(::GetLastError(), path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return NotRegular(path, "is a folder");
  return Status::Ok();
}

Status Win32Env::ProbeFolder(const std::string& path) {
  if (!UsablePath(path)) return InvalidPath(path);
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return Status(Status::Code::kInvalidPath, path + ": cannot be converted to a Windows path");
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorStatus(::GetLastError(), path);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return NotRegular(path, "is not a folder");
  return Status::Ok();
}

Status Win32Env::DeleteFile(const std::string& path) {
  if (!UsablePath(path)) return InvalidPath(path);
  const std::wstring wide = WidePath(path);
  if (wide.empty() || !::DeleteFileW(wide.c_str())) return ErrorStatus(::GetLastError(), path);
  return Status::Ok();
}

std::string Win32Env::CurrentFolder() {
  // The folder may have grown between the call that measures it and the one that
  // reads it; try again then.
  for (int attempt = 0; attempt < 4; ++attempt) {
    DWORD needed = ::GetCurrentDirectoryA(0, nullptr);  // counts the NUL
    if (needed == 0) return std::string();
    std::vector<char> buffer(needed);
    DWORD length = ::GetCurrentDirectoryA(needed, buffer.data());
    if (length == 0) return std::string();
    if (length >= needed) continue;
    std::string folder(buffer.data(), length);
    // A drive's root reads "C:\"; the callers add the separator themselves.
    while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    return folder;
  }
  return std::string();
}

std::string Win32Env::ReadRegistryString(const std::string& key_path, const std::string& value_name) {
  HKEY key;
  if (::RegOpenKeyExA(HKEY_CURRENT_USER, key_path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
  char buffer[kRegistryValueBytes];
  DWORD size = sizeof buffer;
  DWORD type = REG_NONE;
  LONG status = ::RegQueryValueExA(key, value_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  ::RegCloseKey(key);
  // ERROR_MORE_DATA: the value does not fit the buffer; it reads as absent.
  if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::string();
  // A stored string need not carry its NUL; size counts what is there.
  std::string text(buffer, size);
  text.resize(std::min(text.find('\0'), text.size()));
  if (text.size() >= kRegistryValueBytes) return std::string();
  if (type == REG_EXPAND_SZ) {
    char expanded[kRegistryValueBytes];
    DWORD length = ::ExpandEnvironmentStringsA(text.c_str(), expanded, sizeof expanded);
    if (length == 0 || length > sizeof expanded) return std::string();
    text = expanded;
  }
  return text;
}

Status Win32Env::ListFolder(const std::string& folder, const ListFolderOptions& options,
                            const std::function<bool(const std::string&, uint32_t)>& visit) {
  if (!UsablePath(folder)) return InvalidPath(folder);
  std::string path = folder;
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  const std::wstring wide_folder = WidePath(path);
  if (wide_folder.empty()) return Status(Status::Code::kInvalidPath, folder + ": cannot be converted to a Windows path");
  const DWORD attributes = ::GetFileAttributesW(wide_folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorStatus(::GetLastError(), path);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return NotRegular(path, "is not a folder");
  if (options.links == LinkPolicy::kRefuse && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return NotRegular(path, "is a link (reparse point)");
  }
  std::wstring pattern = WidePath(folder + (folder.back() == '\\' || folder.back() == '/' ? "" : "\\") + "*.*");
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) {
    // A drive's root has no "." or "..": an empty one finds nothing at all.
    const DWORD err = ::GetLastError();
    return err == ERROR_FILE_NOT_FOUND ? Status::Ok() : ErrorStatus(err, path);
  }
  // The file system gives entries in its own order, with their sizes: the first
  // max_entries are taken as they come and the rest are never asked for.
  uint32_t visited = 0;
  do {
    if (visited >= options.max_entries) break;
    if (std::wcscmp(entry.cFileName, L".") == 0 || std::wcscmp(entry.cFileName, L"..") == 0) continue;
    if (entry.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)) continue;
    const uint32_t size = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : entry.nFileSizeLow;
    ++visited;
    if (!visit(NarrowName(entry.cFileName), size)) break;
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return Status::Ok();
}

void Win32Env::CatchStopRequests() { ::SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

StopSignal Win32Env::StopSignalReceived() {
  return static_cast<StopSignal>(InterlockedCompareExchange(&g_console_signal, 0, 0));
}

namespace {

class Win32FileLock : public FileLock {
 public:
  explicit Win32FileLock(HANDLE handle) : handle_(handle) {}
  ~Win32FileLock() override { ::CloseHandle(handle_); }  // closing releases the lock

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<FileLock> Win32Env::LockFile(const std::string& path, Status* status) {
  if (!UsablePath(path)) {
    *status = InvalidPath(path);
    return nullptr;
  }
  const std::wstring wide = WidePath(path);
  HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *status = ErrorStatus(::GetLastError(), path);
    return nullptr;
  }
  // A lock on the handle: a second handle, even in this process, is refused.
  OVERLAPPED whole = {};
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &whole)) {
    const DWORD err = ::GetLastError();
    ::CloseHandle(handle);
    *status = err == ERROR_LOCK_VIOLATION ? Status(Status::Code::kBusy, path + ": held by another process")
                                          : ErrorStatus(err, path);
    return nullptr;
  }
  *status = Status::Ok();
  return std::make_unique<Win32FileLock>(handle);
}

void Win32Env::SleepMs(uint32_t ms) { ::Sleep(ms); }

void Win32Env::SetProcessPriority(ProcessPriority priority) {
  DWORD priority_class = priority == ProcessPriority::kIdle ? IDLE_PRIORITY_CLASS : NORMAL_PRIORITY_CLASS;
  (void)::SetPriorityClass(::GetCurrentProcess(), priority_class);
}

QueueMessage Win32Env::PumpOneMessage() {
  if (InterlockedExchange(&g_console_stop, 0) != 0) return QueueMessage::kClose;
  MSG message;
  if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return QueueMessage::kNone;
  if (message.message == WM_QUIT) {
    // Taking the quit request from the queue must not hide it from the message
    // loop that runs once the operation has stopped: post it again.
    ::PostQuitMessage(static_cast<int>(message.wParam));
    return QueueMessage::kQuit;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageA(&message);
  return message.message == WM_CLOSE ? QueueMessage::kClose : QueueMessage::kDispatched;
}

void Win32Env::ShowMessage(const std::string& text) {
  if (console_) {
    std::fprintf(stderr, "%s\n", TerminalSafe(text).c_str());
    std::fflush(stderr);
    return;
  }
  ShowMessageOwnedBy(::GetActiveWindow(), text);
}

void ShowMessageOwnedBy(void* owner, const std::string& text) {
  ::MessageBoxA(static_cast<HWND>(owner), text.c_str(), "Rostermill", MB_OK);
}

std::string FileDialogFilter(const std::string& bar_separated) {
  std::string filter = bar_separated;
  for (char& c : filter) {
    if (c == '|') c = '\0';
  }
  while (!filter.empty() && filter.back() == '\0') filter.pop_back();
  filter.append(2, '\0');
  return filter;
}

FileDialogResult Win32Env::ShowFileDialog(const FileDialogRequest& request) {
  if (console_) return FileDialogResult();
  return ShowFileDialogOwnedBy(::GetActiveWindow(), request);
}

FileDialogResult ShowFileDialogOwnedBy(void* owner, const FileDialogRequest& request) {
  FileDialogResult result;
  std::string filter = FileDialogFilter(request.filter);
  std::vector<char> file(kMaxPathLength, '\0');
  if (request.default_file.size() < file.size()) request.default_file.copy(file.data(), request.default_file.size());
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = static_cast<HWND>(owner);
  dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = request.title.empty() ? nullptr : request.title.c_str();
  dialog.lpstrInitialDir = request.initial_folder.empty() ? nullptr : request.initial_folder.c_str();
  // The program opens its configuration files by bare name: browsing must not
  // move its current folder.
  dialog.Flags = request.flags | OFN_EXPLORER | OFN_NOCHANGEDIR;
  BOOL confirmed = request.open ? ::GetOpenFileNameA(&dialog) : ::GetSaveFileNameA(&dialog);
  if (!confirmed) return result;
  result.confirmed = true;
  result.path = file.data();
  return result;
}

std::unique_ptr<Env> CreatePlatformEnv() { return std::make_unique<Win32Env>(); }

std::unique_ptr<Env> CreateConsoleEnv() { return std::make_unique<Win32Env>(/*console=*/true); }

}  // namespace rm
