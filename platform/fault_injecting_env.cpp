/*
 * Wraps a real Env so that tests can make its file operations fail. OpenFile and StartReplacement
 * first ask fail_open, then pass the call to the base Env and wrap the File or FileReplacement it
 * returns. Each wrapper reads the Env's public fault fields (disk_space, fail_sync, fail_replace)
 * at the moment of each call, so a test can change them while files are open. disk_space is one
 * budget shared by every open file. PumpOneMessage and ShowFileDialog take their answers from
 * scripted queues, front first.
 */
#include "platform/fault_injecting_env.h"

#include <algorithm>
#include <utility>

namespace rm {

// A File whose writes draw on the Env's shared disk_space and whose Sync fails while fail_sync is
// set; every other call goes straight to the base file.
class FaultyFile : public File {
 public:
  FaultyFile(FaultInjectingEnv& env, std::unique_ptr<File> base) : env_(env), base_(std::move(base)) {}

  int64_t Read(void* buffer, uint32_t count) override { return base_->Read(buffer, count); }

  bool Write(const void* data, uint32_t count) override {
    if (env_.disk_space < 0) return base_->Write(data, count);
    // The cast cannot overflow because the result is never more than count. Example: disk_space
    // 10, count 25 gives fits 10, so 10 bytes are written, disk_space drops to 0 and the call
    // returns false; the next write gets fits 0 and writes nothing.
    uint32_t fits = static_cast<uint32_t>(std::min<int64_t>(env_.disk_space, count));
    // With fits 0 nothing reaches the base file. When the base write fails, disk_space is not
    // charged.
    if (fits > 0 && !base_->Write(data, fits)) return false;
    env_.disk_space -= fits;
    return fits == count;
  }

  int64_t Seek(int64_t offset, SeekOrigin origin) override { return base_->Seek(offset, origin); }
  int64_t Length() override { return base_->Length(); }
  bool Sync() override { return !env_.fail_sync && base_->Sync(); }
  bool Close() override { return base_->Close(); }

 private:
  FaultInjectingEnv& env_;
  std::unique_ptr<File> base_;
};

// A replacement whose writes, sync and rename can fail as the Env says; the real
// replacement below it removes its temporary file whenever it is not committed.
class FaultyReplacement : public FileReplacement {
 public:
  FaultyReplacement(FaultInjectingEnv& env, std::string target, std::unique_ptr<FileReplacement> base)
      : env_(env), target_(std::move(target)), base_(std::move(base)) {}

  int64_t Read(void* buffer, uint32_t count) override { return base_->Read(buffer, count); }
  bool Write(const void* data, uint32_t count) override {
    if (env_.disk_space < 0) return base_->Write(data, count);
    uint32_t fits = static_cast<uint32_t>(std::min<int64_t>(env_.disk_space, count));
    if (fits > 0 && !base_->Write(data, fits)) return false;
    env_.disk_space -= fits;
    // full_ keeps the short write on record, so Failure and Commit still refuse even if the test
    // later raises disk_space.
    if (fits != count) full_ = true;
    return fits == count;
  }
  int64_t Seek(int64_t offset, SeekOrigin origin) override { return base_->Seek(offset, origin); }
  int64_t Length() override { return base_->Length(); }
  bool Sync() override { return !env_.fail_sync && base_->Sync(); }
  bool Close() override { return base_->Close(); }
  // A full disk is reported before a sync failure. fail_sync is checked when this is called, so
  // while it is set this fails even if Sync was never called.
  Status Failure() const override {
    if (full_) return Status(Status::Code::kIOError, target_ + ": No space left on device");
    if (env_.fail_sync) return Status(Status::Code::kIOError, target_ + ": Input/output error (sync)");
    return base_->Failure();
  }
  // A refused Commit leaves base_ uncommitted, so its temporary file is removed when this object
  // is destroyed.
  Status Commit() override {
    Status failure = Failure();
    if (!failure.ok()) return failure;
    if (env_.fail_replace) return Status(Status::Code::kIOError, target_ + ": Input/output error (rename)");
    return base_->Commit();
  }

 private:
  FaultInjectingEnv& env_;
  std::string target_;
  std::unique_ptr<FileReplacement> base_;
  bool full_ = false;
};

Status FaultInjectingEnv::ReadFile(const std::string& path, const ReadFileOptions& options, ByteBuffer* bytes,
                                   FileIdentity* identity) {
  // The call is counted before the fault check, so refused reads are counted too.
  ++reads[path];
  if (fail_open && fail_open(path, FileMode::kRead)) {
    bytes->clear();
    return Status(Status::Code::kAccessDenied, path + ": Permission denied");
  }
  return base_.ReadFile(path, options, bytes, identity);
}

std::unique_ptr<FileReplacement> FaultInjectingEnv::StartReplacement(const std::string& target,
                                                                     const ReplaceFileOptions& options,
                                                                     Status* status) {
  if (fail_open && fail_open(target, FileMode::kCreateWrite)) {
    *status = Status(Status::Code::kAccessDenied, target + ": Permission denied");
    return nullptr;
  }
  std::unique_ptr<FileReplacement> base = base_.StartReplacement(target, options, status);
  if (!base) return nullptr;
  return std::make_unique<FaultyReplacement>(*this, target, std::move(base));
}

std::unique_ptr<File> FaultInjectingEnv::OpenFile(const std::string& path, FileMode mode) {
  if (fail_open && fail_open(path, mode)) return nullptr;
  std::unique_ptr<File> file = base_.OpenFile(path, mode);
  if (!file) return nullptr;
  return std::make_unique<FaultyFile>(*this, std::move(file));
}

Status FaultInjectingEnv::CurrentFolder(std::string* folder) {
  if (!current_folder_status.ok()) {
    folder->clear();
    return current_folder_status;
  }
  // A failing current_folder_status wins over current_folder; an empty current_folder defers to
  // the base Env.
  if (current_folder.empty()) return base_.CurrentFolder(folder);
  *folder = current_folder;
  return Status::Ok();
}

std::string FaultInjectingEnv::ReadRegistryString(const std::string&, const std::string& value_name) {
  // The key path is ignored: only the value name "Personal" gets an answer.
  if (registry_fails || value_name != "Personal") return std::string();
  return registry_personal;
}

QueueMessage FaultInjectingEnv::PumpOneMessage() {
  ++pumps;
  if (queue.empty()) return QueueMessage::kNone;
  Posted posted = std::move(queue.front());
  queue.pop_front();
  // The action runs before the message is returned, so the caller already sees whatever state it
  // changed.
  if (posted.action) posted.action();
  return posted.message;
}

void FaultInjectingEnv::ShowMessage(const std::string& text) {
  messages.push_back(text);
  if (on_message) on_message(text);
}

FileDialogResult FaultInjectingEnv::ShowFileDialog(const FileDialogRequest& request) {
  file_dialogs.push_back(request);
  // The request is recorded first; with no scripted answer the default result (confirmed false)
  // stands for a cancelled dialog.
  if (file_dialog_answers.empty()) return FileDialogResult{};
  FileDialogResult answer = file_dialog_answers.front();
  file_dialog_answers.pop_front();
  return answer;
}

}  // namespace rm
