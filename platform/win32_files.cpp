/*
 * Turns the program's system-code-page paths into wide paths, lengthening long ones to the
 * extended form, and turns Win32 error codes into Status values with the system's own wording. It
 * also inspects a path without following a link, names a file by its volume and index, and writes
 * and seeks through raw handles. The replacement code chains these helpers: ToWidePath before
 * opening, InspectWithoutFollowing with IdentityOf to notice a swapped target, and ErrorStatus for
 * each failure.
 */
#include "platform/win32_files.h"

#include "platform/win32_text.h"

namespace rm {
namespace {

// The classic calls take paths shorter than MAX_PATH (less 12 for folders).
// Longer ones, which the program allows up to kMaxPathLength, need the "\\?\"
// prefix that lifts the limit.
bool NeedsExtendedForm(const std::wstring& path) { return path.size() >= MAX_PATH - 12; }

// path as an extended-length path. The prefix turns off the system's own path
// parsing, so the path is made absolute, with backslashes and without "." or
// ".." parts, first. Empty when it cannot be.
std::wstring ExtendedPath(const std::wstring& path) {
  // The "\\?\" and "\\.\" forms are kept as they are, since they are already past the system's
  // parsing.
  const std::wstring full = FullPathName(path);
  if (full.empty()) return full;
  if (full.compare(0, 4, L"\\\\?\\") == 0 || full.compare(0, 4, L"\\\\.\\") == 0) return full;
  // A UNC path takes the UNC form of the prefix: "\\server\share\a.fl" becomes
  // "\\?\UNC\server\share\a.fl".
  if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);  // \\server\share
  return L"\\\\?\\" + full;
}

}  // namespace

// The order matters: a path must pass UsablePath and convert to the code page before its length is
// judged, because the limit counts wide characters.
bool ToWidePath(const std::string& path, std::wstring* wide, Status* status) {
  if (!UsablePath(path)) {
    *status = InvalidPath(path);
    return false;
  }
  if (!SystemTextToWide(path, wide)) {
    *status = Status(Status::Code::kInvalidPath,
                     path + ": holds bytes that are no characters of the system code page (" + SystemCodePageName() + ")");
    return false;
  }
  // Only paths of 248 or more wide characters (MAX_PATH 260 less 12) are made absolute and
  // prefixed; shorter ones, relative ones included, are passed on as converted.
  if (NeedsExtendedForm(*wide)) {
    *wide = ExtendedPath(*wide);
    if (wide->empty()) {
      *status = Status(Status::Code::kInvalidPath, path + ": cannot be made a full Windows path");
      return false;
    }
  }
  return true;
}

bool ToSystemName(const wchar_t* name, std::string* narrow) { return WideToSystemText(name, narrow); }

// The text comes from FormatMessageW's own buffer, which is freed here whether or not it could be
// converted.
std::string SystemMessage(DWORD err) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, err, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                                        reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message =
      length != 0 && text != nullptr ? WideToSystemTextForDisplay(std::wstring_view(text, length)) : std::string();
  if (text != nullptr) ::LocalFree(text);
  // Trailing line breaks, spaces and full stops are stripped so that the text reads well after
  // "what: "; "Access is denied.\r\n" becomes "Access is denied".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  // An error the system has no text for, or whose text is all stripped away, still gets a message,
  // such as "system error 1234".
  if (message.empty()) message = "system error " + std::to_string(err);
  return message;
}

Status ErrorStatus(DWORD err, const std::string& what) {
  Status::Code code = Status::Code::kIOError;
  // Errors not listed here, including ERROR_HANDLE_DISK_FULL, map to kIOError.
  switch (err) {
    case ERROR_FILE_NOT_FOUND: case ERROR_PATH_NOT_FOUND: code = Status::Code::kNotFound; break;
    case ERROR_ACCESS_DENIED: code = Status::Code::kAccessDenied; break;
    case ERROR_SHARING_VIOLATION: case ERROR_LOCK_VIOLATION: code = Status::Code::kBusy; break;
    case ERROR_WRITE_PROTECT: code = Status::Code::kReadOnly; break;
    case ERROR_FILENAME_EXCED_RANGE: case ERROR_INVALID_NAME: code = Status::Code::kInvalidPath; break;
    default: break;  // an offline cloud file, a network failure, a full disk: an I/O error
  }
  return Status(code, what + ": " + SystemMessage(err));
}

Status NotRegular(const std::string& path, const char* kind) {
  return Status(Status::Code::kNotRegularFile, path + ": " + kind);
}

// A link is reported before a folder, so a folder junction reads as a link; a plain file gives
// null.
const char* KindOfAttributes(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return "is a link (reparse point)";
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return "is a folder";
  if (attributes & FILE_ATTRIBUTE_DEVICE) return "is a device";
  return nullptr;
}

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
  // The 64-bit index is joined as high << 32 | low, so that two files on one volume compare as
  // different whenever their indexes differ.
  return FileIdentity{info.dwVolumeSerialNumber,
                      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

DWORD InspectWithoutFollowing(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info) {
  // A link shows in its attributes; Wine cannot open some links as themselves.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ::GetLastError();
  // For a link only the attributes are filled in and every other field is zero, so its identity
  // never comes from a handle opened through it.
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

bool IsHeldByAnotherProgram(DWORD err) { return err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION; }

// The first call asks for the size including the NUL; the second returns the length without it, so
// a result that does not fit counts as failure.
std::wstring FullPathName(const std::wstring& path) {
  const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return std::wstring();
  std::wstring full(needed, L'\0');
  const DWORD written = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return std::wstring();
  full.resize(written);
  return full;
}

bool WriteAllToHandle(HANDLE handle, const void* data, uint32_t count) {
  constexpr DWORD kMaxChunk = 1u << 30;
  const char* in = static_cast<const char*>(data);
  uint32_t done = 0;
  while (done < count) {
    // Each WriteFile call gets at most 2^30 bytes, so a full 32-bit count takes at most four calls
    // when every write is complete.
    const DWORD want = count - done < kMaxChunk ? count - done : kMaxChunk;
    DWORD put = 0;
    if (!::WriteFile(handle, in + done, want, &put, nullptr)) return false;
    // A write that moves nothing sets ERROR_WRITE_FAULT, so a caller reading GetLastError gets a
    // cause instead of the loop spinning.
    if (put == 0) {
      ::SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += put;
  }
  return true;
}

int64_t SeekHandle(HANDLE handle, int64_t offset, SeekOrigin origin) {
  const DWORD method =
      origin == SeekOrigin::kBegin ? FILE_BEGIN : origin == SeekOrigin::kCurrent ? FILE_CURRENT : FILE_END;
  LARGE_INTEGER distance;
  distance.QuadPart = offset;
  LARGE_INTEGER position;
  // On failure -1 is returned and the last error is left for the caller, as Win32Replacement::Seek
  // expects.
  if (!::SetFilePointerEx(handle, distance, &position, method)) return -1;
  return position.QuadPart;
}

}  // namespace rm
