// The Windows implementation of Env: the wide (UTF-16) calls of the Win32 file API,
// the registry, folder listings, the thread's message queue, the process priority
// class, message boxes and the common file dialogs. The program's strings hold
// the system code page; win32_text.h converts them, refusing every name that the
// code page cannot hold.
#ifndef ROSTERMILL_PLATFORM_WIN32_ENV_H_
#define ROSTERMILL_PLATFORM_WIN32_ENV_H_

#include <string>

#include "platform/env.h"

namespace rm {

class Win32Env : public Env {
 public:
  // console: the Env of a command-line program. Message boxes are printed on
  // standard error and the file dialog answers as if cancelled, so that nothing
  // waits for a click that no one can give.
  explicit Win32Env(bool console = false) : console_(console) {}
  // After CatchStopRequests: tells a closing console's handler that the program
  // has finished (see win32_stop_requests.h).
  ~Win32Env() override;

  std::unique_ptr<File> OpenFile(const std::string& path, FileMode mode) override;
  Status ReadFile(const std::string& path, const ReadFileOptions& options, ByteBuffer* bytes,
                  FileIdentity* identity = nullptr) override;
  std::unique_ptr<FileReplacement> StartReplacement(const std::string& target, const ReplaceFileOptions& options,
                                                    Status* status) override;
  Status ProbeFile(const std::string& path) override;
  Status ProbeFolder(const std::string& path) override;
  Status DeleteFile(const std::string& path) override;
  Status CreateFolder(const std::string& path) override;
  Status RemoveFolder(const std::string& path) override;
  Status HardLink(const std::string& existing, const std::string& new_path) override;
  Status CurrentFolder(std::string* folder) override;
  std::string ReadRegistryString(const std::string& key_path, const std::string& value_name) override;
  Status DocumentsFolder(std::string* folder) override;
  Status ListFolder(const std::string& folder, const ListFolderOptions& options,
                    const std::function<bool(const std::string&, uint32_t)>& visit) override;
  void SleepMs(uint32_t ms) override;
  void SetProcessPriority(ProcessPriority priority) override;
  QueueMessage PumpOneMessage() override;
  void ShowMessage(const std::string& text) override;
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;
  // Ctrl+C and Ctrl+Break of the console, its closing and the session's end
  // arrive as kClose from PumpOneMessage.
  void CatchStopRequests() override;
  StopSignal StopSignalReceived() override;
  std::unique_ptr<FileLock> LockFile(const std::string& path, Status* status) override;

 private:
  bool console_;
  bool catches_stop_requests_ = false;
};

// The filter text of the common file dialogs from a bar-separated one
// ("Player files (*.fl)|*.fl|All files (*.*)|*.*||"): every '|' becomes a NUL,
// and the result ends with two NULs however the input ends.
std::string FileDialogFilter(const std::string& bar_separated);

// The message box and the file dialog of Win32Env with an explicit owner window
// (an HWND; null for none), so that a dialog program can make them modal over its
// innermost dialog. Same contracts as Env::ShowMessage and Env::ShowFileDialog.
void ShowMessageOwnedBy(void* owner, const std::string& text);
FileDialogResult ShowFileDialogOwnedBy(void* owner, const FileDialogRequest& request);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_WIN32_ENV_H_
