// The Linux implementation of Env: POSIX files and folders, nice values for the
// process priority, SIGINT/SIGTERM as the close request of the message queue, and
// message boxes on standard error.
#ifndef ROSTERMILL_PLATFORM_POSIX_ENV_H_
#define ROSTERMILL_PLATFORM_POSIX_ENV_H_

#include "platform/env.h"

namespace rm {

class PosixEnv : public Env {
 public:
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
  Status ListFolder(const std::string& folder, const ListFolderOptions& options,
                    const std::function<bool(const std::string&, uint32_t)>& visit) override;
  void SleepMs(uint32_t ms) override;
  void SetProcessPriority(ProcessPriority priority) override;
  QueueMessage PumpOneMessage() override;
  void ShowMessage(const std::string& text) override;
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;
  void CatchStopRequests() override { CatchStopSignals(); }
  StopSignal StopSignalReceived() override;
  std::unique_ptr<FileLock> LockFile(const std::string& path, Status* status) override;

  // Makes SIGINT and SIGTERM arrive as close requests through PumpOneMessage
  // instead of ending the process. Called once by the command-line program.
  static void CatchStopSignals();
};

// The documents folder of the user, as "Personal" names it on Windows:
// XDG_DOCUMENTS_DIR from the user-dirs file when set, else home + "/Documents".
// home_dir is $HOME; user_dirs_text is the content of ~/.config/user-dirs.dirs.
std::string DocumentsFolderFrom(const std::string& home_dir, const std::string& user_dirs_text);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_POSIX_ENV_H_
