// What the Windows implementation of Env shares between its files: paths in the
// form of the wide calls, statuses from system error codes, and a look at what
// is at a path without following a link there. Windows only.
#ifndef ROSTERMILL_PLATFORM_WIN32_FILES_H_
#define ROSTERMILL_PLATFORM_WIN32_FILES_H_

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// <windows.h> maps these names to their ANSI functions; in this program they are
// Env's methods.
#undef DeleteFile
#undef ReplaceFile

#include <string>

#include "platform/env.h"
#include "platform/usable_path.h"

namespace rm {

// path (system code page) for the wide calls: as it is when short, as an
// extended-length path ("\\?\C:\...") when it is too long for the classic
// limit. False, with *status saying why, when the path holds bytes that are no
// character of the code page or cannot be made absolute.
bool ToWidePath(const std::string& path, std::wstring* wide, Status* status);

// A name from a wide listing or call in the system code page; false when the
// code page cannot hold it (see win32_text.h).
bool ToSystemName(const wchar_t* name, std::string* narrow);

// The system's text for error code err, without its line end.
std::string SystemMessage(DWORD err);

// The status for a failed call on what (a path): kNotFound only for
// ERROR_FILE_NOT_FOUND and ERROR_PATH_NOT_FOUND.
Status ErrorStatus(DWORD err, const std::string& what);

Status NotRegular(const std::string& path, const char* kind);

// What a file's attributes make it, for one that is not a plain file; null for
// a plain file.
const char* KindOfAttributes(DWORD attributes);

FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info);

// What is at path, without following a link there: its attributes and identity.
// Returns ERROR_SUCCESS, or the error; ERROR_FILE_NOT_FOUND and
// ERROR_PATH_NOT_FOUND tell that nothing is there.
DWORD InspectWithoutFollowing(const std::wstring& path, BY_HANDLE_FILE_INFORMATION* info);

// Whether err is what another program's hold on a file gives (a virus scanner,
// an indexer, a backup tool, the game server): an open without sharing or a
// locked range. Such holds are mostly brief and worth a short wait.
bool IsHeldByAnotherProgram(DWORD err);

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

// Writes all count bytes to handle, in pieces the system takes at once. False,
// with the system's error code in GetLastError, when a write fails.
bool WriteAllToHandle(HANDLE handle, const void* data, uint32_t count);

// Moves handle's file position: the new position, or -1 (the error code in
// GetLastError).
int64_t SeekHandle(HANDLE handle, int64_t offset, SeekOrigin origin);

// path made absolute by the system (GetFullPathNameW); empty when it cannot be.
std::wstring FullPathName(const std::wstring& path);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_WIN32_FILES_H_
