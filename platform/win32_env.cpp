#include "platform/win32_env.h"

#include "platform/win32_files.h"  // <windows.h>, first
#include <commdlg.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

#include "platform/console_env.h"
#include "platform/console_text.h"
#include "platform/win32_file_replacement.h"
#include "platform/win32_stop_requests.h"
#include "platform/win32_text.h"

namespace rm {
namespace {

// The registry value has room for 259 characters and the terminating NUL.
constexpr DWORD kRegistryValueChars = 260;

// Reads and writes go to the system in pieces of at most this many bytes.
constexpr DWORD kMaxChunk = 1u << 30;

// How often, and after which pauses, an open that another program's hold
// refuses is tried again: about a third of a second in all.
constexpr DWORD kReadRetryPausesMs[] = {10, 20, 40, 80, 160};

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

  bool Write(const void* data, uint32_t count) override { return WriteAllToHandle(handle_, data, count); }

  int64_t Seek(int64_t offset, SeekOrigin origin) override { return SeekHandle(handle_, offset, origin); }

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

}  // namespace

std::unique_ptr<File> Win32Env::OpenFile(const std::string& path, FileMode mode) {
  std::wstring wide;
  Status status;
  if (!ToWidePath(path, &wide, &status)) return nullptr;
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
  HANDLE handle = ::CreateFileW(wide.c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  return std::make_unique<Win32File>(handle);
}

Status Win32Env::ReadFile(const std::string& path, const ReadFileOptions& options, ByteBuffer* bytes,
                          FileIdentity* identity) {
  bytes->clear();
  std::wstring wide;
  Status status;
  if (!ToWidePath(path, &wide, &status)) return status;
  const bool refuse_links = options.links == LinkPolicy::kRefuse;
  if (refuse_links) {
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
      return NotRegular(path, "is a link (reparse point)");
    }
  }
  // Readers let others do anything, so that reading a character file never
  // blocks the server that writes it.
  // A file that another program holds open without sharing (the game server
  // writing it, a virus scanner, a backup tool) is not a missing file: the open
  // is tried again for a moment, and then the file reads as busy.
  auto open = [&] {
    return ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | (refuse_links ? FILE_FLAG_OPEN_REPARSE_POINT : 0),
                         nullptr);
  };
  HANDLE handle = open();
  for (DWORD pause : kReadRetryPausesMs) {
    if (handle != INVALID_HANDLE_VALUE || !IsHeldByAnotherProgram(::GetLastError())) break;
    ::Sleep(pause);
    handle = open();
  }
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
  return StartWin32Replacement(target, options, status);
}

Status Win32Env::ProbeFile(const std::string& path) {
  std::wstring wide;
  Status status;
  if (!ToWidePath(path, &wide, &status)) return status;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorStatus(::GetLastError(), path);
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return NotRegular(path, "is a folder");
  return Status::Ok();
}

Status Win32Env::ProbeFolder(const std::string& path) {
  std::wstring wide;
  Status status;
  if (!ToWidePath(path, &wide, &status)) return status;
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorStatus(::GetLastError(), path);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return NotRegular(path, "is not a folder");
  return Status::Ok();
}

Status Win32Env::DeleteFile(const std::string& path) {
  std::wstring wide;
  Status status;
  if (!ToWidePath(path, &wide, &status)) return status;
  if (!::DeleteFileW(wide.c_str())) return ErrorStatus(::GetLastError(), path);
  return Status::Ok();
}

Status Win32Env::CreateFolder(const std::string& path) {
  std::wstring wide;
  Status status;
  if (!ToWidePath(path, &wide, &status)) return status;
  if (::CreateDirectoryW(wide.c_str(), nullptr)) return Status::Ok();
  const DWORD error = ::GetLastError();
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (error == ERROR_ALREADY_EXISTS && attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return Status::Ok();
  }
  return ErrorStatus(error, path);
}

Status Win32Env::RemoveFolder(const std::string& path) {
  std::wstring wide;
  Status status;
  if (!ToWidePath(path, &wide, &status)) return status;
  if (!::RemoveDirectoryW(wide.c_str())) return ErrorStatus(::GetLastError(), path);
  return Status::Ok();
}

Status Win32Env::HardLink(const std::string& existing, const std::string& new_path) {
  std::wstring wide_existing;
  std::wstring wide_new;
  Status status;
  if (!ToWidePath(existing, &wide_existing, &status) || !ToWidePath(new_path, &wide_new, &status)) return status;
  // A reparse point is never linked: its target could lie anywhere.
  const DWORD attributes = ::GetFileAttributesW(wide_existing.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorStatus(::GetLastError(), existing);
  if ((attributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
    return NotRegular(existing, "is not a regular file");
  }
  if (!::CreateHardLinkW(wide_new.c_str(), wide_existing.c_str(), nullptr)) {
    return ErrorStatus(::GetLastError(), new_path);
  }
  return Status::Ok();
}

Status Win32Env::CurrentFolder(std::string* folder) {
  folder->clear();
  // The folder may have grown between the call that measures it and the one that
  // reads it; try again then.
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD needed = ::GetCurrentDirectoryW(0, nullptr);  // counts the NUL
    if (needed == 0) break;
    std::vector<wchar_t> buffer(needed);
    const DWORD length = ::GetCurrentDirectoryW(needed, buffer.data());
    if (length == 0) break;
    if (length >= needed) continue;
    std::wstring wide(buffer.data(), length);
    // A drive's root reads "C:\"; the callers add the separator themselves.
    while (!wide.empty() && (wide.back() == L'\\' || wide.back() == L'/')) wide.pop_back();
    if (!WideToSystemText(wide, folder)) {
      return Status(Status::Code::kInvalidPath, NotInSystemCodePage("The current folder", wide));
    }
    return Status::Ok();
  }
  return ErrorStatus(::GetLastError(), "the current folder");
}

std::string Win32Env::ReadRegistryString(const std::string& key_path, const std::string& value_name) {
  std::wstring wide_key;
  std::wstring wide_name;
  if (!SystemTextToWide(key_path, &wide_key) || !SystemTextToWide(value_name, &wide_name)) return std::string();
  HKEY key;
  if (::RegOpenKeyExW(HKEY_CURRENT_USER, wide_key.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return std::string();
  wchar_t buffer[kRegistryValueChars];
  DWORD size = sizeof buffer;
  DWORD type = REG_NONE;
  const LONG result =
      ::RegQueryValueExW(key, wide_name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  ::RegCloseKey(key);
  // ERROR_MORE_DATA: the value does not fit the buffer; it reads as absent.
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::string();
  // A stored string need not carry its NUL; size counts the bytes that are there.
  std::wstring text(buffer, size / sizeof(wchar_t));
  text.resize(std::min(text.find(L'\0'), text.size()));
  if (type == REG_EXPAND_SZ) {
    wchar_t expanded[kRegistryValueChars];
    const DWORD length = ::ExpandEnvironmentStringsW(text.c_str(), expanded, kRegistryValueChars);
    if (length == 0 || length > kRegistryValueChars) return std::string();
    text = expanded;
  }
  // A value that the system code page cannot hold reads as absent, never as a
  // look-alike of itself.
  std::string narrow;
  if (!WideToSystemText(text, &narrow) || narrow.size() >= kRegistryValueChars) return std::string();
  return narrow;
}

Status Win32Env::DocumentsFolder(std::string* folder) {
  folder->clear();
  wchar_t* path = nullptr;
  const HRESULT result = ::SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path);
  std::wstring wide = SUCCEEDED(result) && path != nullptr ? std::wstring(path) : std::wstring();
  ::CoTaskMemFree(path);
  if (wide.empty()) return Status(Status::Code::kNotFound, "The system names no documents folder");
  if (!WideToSystemText(wide, folder)) {
    return Status(Status::Code::kInvalidPath, NotInSystemCodePage("The documents folder", wide));
  }
  return Status::Ok();
}

Status Win32Env::ListFolder(const std::string& folder, const ListFolderOptions& options,
                            const std::function<bool(const std::string&, uint32_t)>& visit) {
  if (!UsablePath(folder)) return InvalidPath(folder);
  std::string path = folder;
  while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
  std::wstring wide_folder;
  std::wstring pattern;
  Status status;
  if (!ToWidePath(path, &wide_folder, &status)) return status;
  if (!ToWidePath(folder + (folder.back() == '\\' || folder.back() == '/' ? "" : "\\") + "*.*", &pattern, &status)) {
    return status;
  }
  const DWORD attributes = ::GetFileAttributesW(wide_folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrorStatus(::GetLastError(), path);
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return NotRegular(path, "is not a folder");
  if (options.links == LinkPolicy::kRefuse && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
    return NotRegular(path, "is a link (reparse point)");
  }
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
    // A name that the system code page cannot hold could be neither opened
    // again nor stored in the roster: it is left out like a link.
    std::string name;
    if (!ToSystemName(entry.cFileName, &name)) continue;
    const uint32_t size = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? 0 : entry.nFileSizeLow;
    ++visited;
    if (!visit(name, size)) break;
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return Status::Ok();
}

Win32Env::~Win32Env() {
  if (catches_stop_requests_) ConsoleProgramFinished();
}

void Win32Env::CatchStopRequests() {
  CatchConsoleStopRequests();
  catches_stop_requests_ = true;
}

StopSignal Win32Env::StopSignalReceived() { return ConsoleStopSignal(); }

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
  std::wstring wide;
  if (!ToWidePath(path, &wide, status)) return nullptr;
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
  if (TakeConsoleStopRequest()) return QueueMessage::kClose;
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
    WriteConsoleText(stderr, text + "\n");
    std::fflush(stderr);
    return;
  }
  ShowMessageOwnedBy(::GetActiveWindow(), text);
}

void ShowMessageOwnedBy(void* owner, const std::string& text) {
  ::MessageBoxW(static_cast<HWND>(owner), SystemTextToWideForDisplay(text).c_str(), L"Rostermill", MB_OK);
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
  // The filter holds NULs: converted whole, not as a C string.
  const std::wstring filter = SystemTextToWideForDisplay(FileDialogFilter(request.filter));
  const std::wstring title = SystemTextToWideForDisplay(request.title);
  const std::wstring initial_folder = SystemTextToWideForDisplay(request.initial_folder);
  std::wstring default_file = SystemTextToWideForDisplay(request.default_file);
  std::vector<wchar_t> file(kMaxPathLength, L'\0');
  if (default_file.size() < file.size()) std::copy(default_file.begin(), default_file.end(), file.begin());
  OPENFILENAMEW dialog = {};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = static_cast<HWND>(owner);
  dialog.lpstrFilter = request.filter.empty() ? nullptr : filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrTitle = request.title.empty() ? nullptr : title.c_str();
  dialog.lpstrInitialDir = request.initial_folder.empty() ? nullptr : initial_folder.c_str();
  // The program opens its configuration files by bare name: browsing must not
  // move its current folder.
  dialog.Flags = request.flags | OFN_EXPLORER | OFN_NOCHANGEDIR;
  const BOOL confirmed = request.open ? ::GetOpenFileNameW(&dialog) : ::GetSaveFileNameW(&dialog);
  if (!confirmed) return result;
  const std::wstring chosen(file.data());
  // A path that the system code page cannot hold would name another file once
  // stored: it is refused, with the reason, as if the dialog were cancelled.
  if (!WideToSystemText(chosen, &result.path)) {
    ShowMessageOwnedBy(owner, NotInSystemCodePage("The chosen file", chosen));
    return result;
  }
  result.confirmed = true;
  return result;
}

std::unique_ptr<Env> CreatePlatformEnv() { return std::make_unique<Win32Env>(); }

std::unique_ptr<Env> CreateConsoleEnv() { return std::make_unique<Win32Env>(/*console=*/true); }

}  // namespace rm
