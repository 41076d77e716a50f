// FaultInjectingEnv: the Env that tests use. It passes file operations on to a real
// Env and can make them fail (a file that cannot be opened, a write that fails half
// way, a full disk, a failed rename); it records message boxes, pauses and priority
// changes instead of acting them out, and answers the file dialog and the message
// queue from scripts that the test sets up.
#ifndef ROSTERMILL_PLATFORM_FAULT_INJECTING_ENV_H_
#define ROSTERMILL_PLATFORM_FAULT_INJECTING_ENV_H_

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/env.h"

namespace rm {

class FaultInjectingEnv : public Env {
 public:
  explicit FaultInjectingEnv(Env& base) : base_(base) {}

  // --- faults --------------------------------------------------------------
  // Opening fails for every path for which the predicate returns true: reads
  // (OpenFile, ReadFile) with kRead, replacements with kCreateWrite.
  std::function<bool(const std::string& path, FileMode mode)> fail_open;
  // Bytes that writes may still put on the disk, over all files; a write that
  // needs more writes what fits and then fails (a full disk). -1: no limit.
  int64_t disk_space = -1;
  // The final step of a replacement (the rename) fails.
  bool fail_replace = false;
  // Syncing a file fails.
  bool fail_sync = false;

  // --- recordings and scripts -----------------------------------------------
  std::vector<std::string> messages;           // texts of message boxes, in order
  std::function<void(const std::string&)> on_message;  // called for each message box
  std::vector<uint32_t> sleeps;                // every pause asked for
  std::vector<ProcessPriority> priorities;     // every priority set
  std::vector<FileDialogRequest> file_dialogs; // every file dialog shown
  std::deque<FileDialogResult> file_dialog_answers;  // empty: the dialog is cancelled
  // Message-queue steps: each PumpOneMessage takes the front entry (and runs its
  // action first, when it has one); an empty queue answers kNone.
  struct Posted {
    QueueMessage message = QueueMessage::kDispatched;
    std::function<void()> action;
  };
  std::deque<Posted> queue;
  int pumps = 0;                               // PumpOneMessage calls so far
  std::map<std::string, int> reads;            // ReadFile calls per path
  StopSignal stop_signal = StopSignal::kNone;  // what StopSignalReceived answers
  std::string current_folder;                  // empty: the base Env's
  Status current_folder_status;                // when not ok: what CurrentFolder answers
  Status hard_link_status;                     // when not ok: what HardLink answers
  std::string registry_personal;               // the value of "Personal"
  bool registry_fails = false;
  // What DocumentsFolder answers: documents_folder when documents_status is ok.
  std::string documents_folder;
  Status documents_status = Status(Status::Code::kNotFound, "no documents folder");

  std::unique_ptr<File> OpenFile(const std::string& path, FileMode mode) override;
  Status ReadFile(const std::string& path, const ReadFileOptions& options, ByteBuffer* bytes,
                  FileIdentity* identity = nullptr) override;
  std::unique_ptr<FileReplacement> StartReplacement(const std::string& target, const ReplaceFileOptions& options,
                                                    Status* status) override;
  Status ProbeFile(const std::string& path) override { return base_.ProbeFile(path); }
  Status ProbeFolder(const std::string& path) override { return base_.ProbeFolder(path); }
  Status DeleteFile(const std::string& path) override { return base_.DeleteFile(path); }
  Status CreateFolder(const std::string& path) override { return base_.CreateFolder(path); }
  Status RemoveFolder(const std::string& path) override { return base_.RemoveFolder(path); }
  // Fails with link_status when it is set (a file system without hard links).
  Status HardLink(const std::string& existing, const std::string& new_path) override {
    if (!hard_link_status.ok()) return hard_link_status;
    return base_.HardLink(existing, new_path);
  }
  Status CurrentFolder(std::string* folder) override;
  Status DocumentsFolder(std::string* folder) override {
    *folder = documents_status.ok() ? documents_folder : std::string();
    return documents_status;
  }
  std::string ReadRegistryString(const std::string& key_path, const std::string& value_name) override;
  Status ListFolder(const std::string& folder, const ListFolderOptions& options,
                    const std::function<bool(const std::string&, uint32_t)>& visit) override {
    return base_.ListFolder(folder, options, visit);
  }
  void SleepMs(uint32_t ms) override { sleeps.push_back(ms); }
  void SetProcessPriority(ProcessPriority priority) override { priorities.push_back(priority); }
  QueueMessage PumpOneMessage() override;
  StopSignal StopSignalReceived() override { return stop_signal; }
  std::unique_ptr<FileLock> LockFile(const std::string& path, Status* status) override {
    return base_.LockFile(path, status);
  }
  void ShowMessage(const std::string& text) override;
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;

 private:
  friend class FaultyFile;
  friend class FaultyReplacement;
  Env& base_;
};

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_FAULT_INJECTING_ENV_H_
