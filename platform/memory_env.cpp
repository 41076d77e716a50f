/*
 * Keeps each file as a shared byte string in a map keyed by path, together with an identity number
 * taken from a counter every time Put stores content. A MemoryFile reads and writes one such
 * string through a position of its own. OpenFile hands out files over the stored string, so their
 * writes show in the map at once; kCreateWrite stores a fresh empty string first. A
 * MemoryReplacement writes into a private string that reaches the map only at Commit, through Put.
 * ReadFile reports the identity, and StartReplacement compares it with the expected one to refuse
 * a file stored again since it was read.
 */
#include "platform/memory_env.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace rm {
namespace {

class MemoryFile : public File {
 public:
  MemoryFile(std::shared_ptr<std::string> bytes, bool writable) : bytes_(std::move(bytes)), writable_(writable) {}

  int64_t Read(void* buffer, uint32_t count) override {
    // A position at or past the end, which Seek allows, reads 0 bytes rather than failing.
    if (position_ >= bytes_->size()) return 0;
    std::size_t take = std::min<std::size_t>(count, bytes_->size() - position_);
    std::memcpy(buffer, bytes_->data() + position_, take);
    position_ += take;
    return static_cast<int64_t>(take);
  }

  bool Write(const void* data, uint32_t count) override {
    if (!writable_) return false;
    // Writing past the end grows the string, and resize fills any gap with zero bytes: size 4,
    // position 10, count 2 gives size 12 with bytes 4 to 9 zero.
    if (bytes_->size() < position_ + count) bytes_->resize(position_ + count);
    std::memcpy(bytes_->data() + position_, data, count);
    position_ += count;
    return true;
  }

  // Any origin may land beyond the end; only a result before the start is refused with -1, and the
  // position is then left as it was.
  int64_t Seek(int64_t offset, SeekOrigin origin) override {
    int64_t base = origin == SeekOrigin::kBegin ? 0
                   : origin == SeekOrigin::kCurrent ? static_cast<int64_t>(position_)
                                                    : static_cast<int64_t>(bytes_->size());
    if (base + offset < 0) return -1;
    position_ = static_cast<std::size_t>(base + offset);
    return static_cast<int64_t>(position_);
  }

  int64_t Length() override { return static_cast<int64_t>(bytes_->size()); }
  bool Sync() override { return true; }
  bool Close() override { return true; }

 private:
  std::shared_ptr<std::string> bytes_;
  bool writable_;
  std::size_t position_ = 0;
};

}  // namespace

// A replacement in memory: the new content is a new string that takes the
// target's place at Commit.
class MemoryReplacement : public FileReplacement {
 public:
  MemoryReplacement(MemoryEnv& env, std::string target)
      : env_(env), target_(std::move(target)), bytes_(std::make_shared<std::string>()), file_(bytes_, true) {}
  // Only writing is offered while the new content is built.
  int64_t Read(void*, uint32_t) override { return -1; }
  bool Write(const void* data, uint32_t count) override { return file_.Write(data, count); }
  int64_t Seek(int64_t offset, SeekOrigin origin) override { return file_.Seek(offset, origin); }
  int64_t Length() override { return file_.Length(); }
  bool Sync() override { return true; }
  bool Close() override { return true; }
  Status Failure() const override { return Status::Ok(); }
  Status Commit() override {
    // Put shares bytes_ with the map rather than copying it, and gives the target a new identity.
    env_.Put(target_, bytes_);
    return Status::Ok();
  }

 private:
  MemoryEnv& env_;
  std::string target_;
  std::shared_ptr<std::string> bytes_;
  MemoryFile file_;
};

void MemoryEnv::Put(const std::string& path, std::shared_ptr<std::string> bytes) {
  // Every store takes a new identity, even for a path already present, so a SetFile, a
  // kCreateWrite open or a Commit each change what ReadFile reports.
  files_[path] = Entry{std::move(bytes), next_identity_++};
}

void MemoryEnv::SetFile(const std::string& path, std::string bytes) {
  Put(path, std::make_shared<std::string>(std::move(bytes)));
}

const std::string* MemoryEnv::GetFile(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : it->second.bytes.get();
}

std::unique_ptr<File> MemoryEnv::OpenFile(const std::string& path, FileMode mode) {
  // Empty paths and paths of kMaxPathLength characters or more open nothing.
  if (path.empty() || path.size() >= kMaxPathLength) return nullptr;
  auto it = files_.find(path);
  if (mode == FileMode::kCreateWrite) {
    // A new string: whoever still holds the old content keeps it.
    auto bytes = std::make_shared<std::string>();
    Put(path, bytes);
    return std::make_unique<MemoryFile>(bytes, true);
  }
  // kRead and kWrite need an existing file; kWrite shares the stored string, so its writes change
  // the file in place and keep its identity.
  if (it == files_.end()) return nullptr;
  return std::make_unique<MemoryFile>(it->second.bytes, mode == FileMode::kWrite);
}

Status MemoryEnv::ReadFile(const std::string& path, const ReadFileOptions& options, ByteBuffer* bytes,
                           FileIdentity* identity) {
  // Cleared first, so that every failure leaves bytes empty.
  bytes->clear();
  auto it = files_.find(path);
  if (it == files_.end()) return Status(Status::Code::kNotFound, path + ": No such file or directory");
  const std::string& content = *it->second.bytes;
  if (content.size() > options.max_bytes) {
    return Status(Status::Code::kTooLarge, path + ": " + std::to_string(content.size()) + " bytes, more than the " +
                                               std::to_string(options.max_bytes) + " accepted");
  }
  bytes->assign(content.begin(), content.end());
  // The device part is fixed at 1; only the identity number tells files apart.
  if (identity != nullptr) *identity = FileIdentity{1, it->second.identity};
  return Status::Ok();
}

std::unique_ptr<FileReplacement> MemoryEnv::StartReplacement(const std::string& target,
                                                             const ReplaceFileOptions& options, Status* status) {
  if (target.empty() || target.size() >= kMaxPathLength) {
    *status = Status(Status::Code::kInvalidPath, "unusable path");
    return nullptr;
  }
  auto it = files_.find(target);
  // A missing target is refused when it must exist or when an identity was expected; otherwise
  // Commit creates it.
  if (it == files_.end() && (options.must_exist || options.expected.Known())) {
    *status = Status(Status::Code::kNotFound, target + ": no longer exists");
    return nullptr;
  }
  // An unknown expected identity skips this check, so any current file may be replaced.
  if (it != files_.end() && options.expected.Known()) {
    if (!(FileIdentity{1, it->second.identity} == options.expected)) {
      *status = Status(Status::Code::kChanged, target + ": is no longer the file that was read");
      return nullptr;
    }
  }
  *status = Status::Ok();
  return std::make_unique<MemoryReplacement>(*this, target);
}

Status MemoryEnv::ProbeFile(const std::string& path) {
  if (files_.count(path) == 0) return Status(Status::Code::kNotFound, path + ": No such file or directory");
  return Status::Ok();
}

Status MemoryEnv::DeleteFile(const std::string& path) {
  // Open files keep their shared string, so they still read the old bytes after the path is
  // erased.
  if (files_.erase(path) == 0) return Status(Status::Code::kNotFound, path + ": No such file or directory");
  return Status::Ok();
}

}  // namespace rm
