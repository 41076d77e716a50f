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
#include <vector>

#include "platform/console_env.h"

namespace rm {
namespace {

// Set by the console control handler, taken by PumpOneMessage.
volatile LONG g_console_stop = 0;

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;  // the default handling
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

BOOL MoveFileAnyLength(const std::string& from, const std::string& to, DWORD flags) {
  if (!NeedsWideCall(from) && !NeedsWideCall(to)) return ::MoveFileExA(from.c_str(), to.c_str(), flags);
  std::wstring wide_from = ExtendedPath(from);
  std::wstring wide_to = ExtendedPath(to);
  if (wide_from.empty() || wide_to.empty()) return FALSE;
  return ::MoveFileExW(wide_from.c_str(), wide_to.c_str(), flags);
}

BOOL DeleteFileAnyLength(const std::string& path) {
  if (!NeedsWideCall(path)) return ::DeleteFileA(path.c_str());
  std::wstring wide = ExtendedPath(path);
  return !wide.empty() && ::DeleteFileW(wide.c_str());
}

// Lists pattern (a folder and "*.*") through the ANSI or the wide calls; see
// ListFolder for the contract.
template <typename FindData, typename Char>
bool ListMatches(const Char* pattern, HANDLE (*find_first)(const Char*, FindData*),
                 BOOL (*find_next)(HANDLE, FindData*), std::string (*name_of)(const FindData&),
                 const std::function<bool(const std::string&, uint32_t)>& visit) {
  FindData entry;
  HANDLE find = find_first(pattern, &entry);
  if (find == INVALID_HANDLE_VALUE) {
    // A drive's root has no "." or "..": an empty one finds nothing at all.
    return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  }
  do {
    uint32_t size = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : entry.nFileSizeLow;
    if (!visit(name_of(entry), size)) break;
  } while (find_next(find, &entry));
  ::FindClose(find);
  return true;
}

HANDLE FindFirstA(const char* pattern, WIN32_FIND_DATAA* entry) { return ::FindFirstFileA(pattern, entry); }
HANDLE FindFirstW(const wchar_t* pattern, WIN32_FIND_DATAW* entry) { return ::FindFirstFileW(pattern, entry); }
BOOL FindNextA(HANDLE find, WIN32_FIND_DATAA* entry) { return ::FindNextFileA(find, entry); }
BOOL FindNextW(HANDLE find, WIN32_FIND_DATAW* entry) { return ::FindNextFileW(find, entry); }
std::string NameA(const WIN32_FIND_DATAA& entry) { return entry.cFileName; }
std::string NameW(const WIN32_FIND_DATAW& entry) { return NarrowName(entry.cFileName); }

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

bool Win32Env::ReplaceFile(const std::string& from, const std::string& target) {
  if (!UsablePath(from) || !UsablePath(target)) return false;
  // The caller has flushed from; write-through makes the rename itself durable
  // before the call returns.
  return MoveFileAnyLength(from, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Win32Env::DeleteFile(const std::string& path) {
  return UsablePath(path) && DeleteFileAnyLength(path) != FALSE;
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

bool Win32Env::ListFolder(const std::string& folder,
                          const std::function<bool(const std::string&, uint32_t)>& visit) {
  if (!UsablePath(folder)) return false;
  std::string pattern = folder;
  if (pattern.back() != '\\' && pattern.back() != '/') pattern.push_back('\\');
  pattern += "*.*";
  if (!NeedsWideCall(pattern)) return ListMatches(pattern.c_str(), FindFirstA, FindNextA, NameA, visit);
  std::wstring wide = ExtendedPath(pattern);
  return !wide.empty() && ListMatches(wide.c_str(), FindFirstW, FindNextW, NameW, visit);
}

void Win32Env::CatchStopRequests() { ::SetConsoleCtrlHandler(OnConsoleControl, TRUE); }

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
    std::fprintf(stderr, "%s\n", text.c_str());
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
