// MemoryEnv: an Env whose files live in memory, for benchmarks and fuzz targets
// that should measure or exercise the code above the platform rather than the
// disk. Files are whole byte strings keyed by path; there are no folders. The
// services that are not about files answer as on a machine without them (no
// registry value, an empty folder listing, a cancelled file dialog) and message
// boxes are recorded.
#ifndef ROSTERMILL_PLATFORM_MEMORY_ENV_H_
#define ROSTERMILL_PLATFORM_MEMORY_ENV_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"

namespace rm {

class MemoryEnv : public Env {
 public:
  // Sets the whole content of a file, creating it if need be.
  void SetFile(const std::string& path, std::string bytes);
  // The content of a file; null when there is no such file.
  const std::string* GetFile(const std::string& path) const;

  std::vector<std::string> messages;  // texts of message boxes, in order

  std::unique_ptr<File> OpenFile(const std::string& path, FileMode mode) override;
  Status ReadFile(const std::string& path, const ReadFileOptions& options, ByteBuffer* bytes,
                  FileIdentity* identity = nullptr) override;
  std::unique_ptr<FileReplacement> StartReplacement(const std::string& target, const ReplaceFileOptions& options,
                                                    Status* status) override;
  Status ProbeFile(const std::string& path) override;
  Status ProbeFolder(const std::string& path) override {
    return Status(Status::Code::kNotFound, path + ": no folders in memory");
  }
  Status DeleteFile(const std::string& path) override;
  Status CurrentFolder(std::string* folder) override {
    folder->clear();
    return Status::Ok();
  }
  std::string ReadRegistryString(const std::string&, const std::string&) override { return std::string(); }
  Status ListFolder(const std::string& folder, const ListFolderOptions&,
                    const std::function<bool(const std::string&, uint32_t)>&) override {
    return Status(Status::Code::kNotFound, folder + ": no folders in memory");
  }
  void SleepMs(uint32_t) override {}
  void SetProcessPriority(ProcessPriority) override {}
  QueueMessage PumpOneMessage() override { return QueueMessage::kNone; }
  // Memory has no other processes: the lock is always had.
  std::unique_ptr<FileLock> LockFile(const std::string&, Status* status) override {
    *status = Status::Ok();
    return std::make_unique<FileLock>();
  }
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  FileDialogResult ShowFileDialog(const FileDialogRequest&) override { return FileDialogResult(); }

 private:
  // Shared with the open files, so that a file deleted or replaced while open
  // keeps its bytes for whoever still holds it, as on a POSIX system.
  // Each file's bytes with its identity: a number of its own for every file
  // created, as a file system gives a new file a new inode.
  struct Entry {
    std::shared_ptr<std::string> bytes;
    uint64_t identity = 0;
  };
  void Put(const std::string& path, std::shared_ptr<std::string> bytes);
  std::map<std::string, Entry> files_;
  uint64_t next_identity_ = 1;
  friend class MemoryReplacement;
};

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_MEMORY_ENV_H_
