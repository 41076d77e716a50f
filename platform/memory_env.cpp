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
    if (position_ >= bytes_->size()) return 0;
    std::size_t take = std::min<std::size_t>(count, bytes_->size() - position_);
    std::memcpy(buffer, bytes_->data() + position_, take);
    position_ += take;
    return static_cast<int64_t>(take);
  }

  bool Write(const void* data, uint32_t count) override {
    if (!writable_) return false;
    if (bytes_->size() < position_ + count) bytes_->resize(position_ + count);
    std::memcpy(bytes_->data() + position_, data, count);
    position_ += count;
    return true;
  }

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

void MemoryEnv::SetFile(const std::string& path, std::string bytes) {
  files_[path] = std::make_shared<std::string>(std::move(bytes));
}

const std::string* MemoryEnv::GetFile(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? nullptr : it->second.get();
}

std::unique_ptr<File> MemoryEnv::OpenFile(const std::string& path, FileMode mode) {
  if (path.empty() || path.size() >= kMaxPathLength) return nullptr;
  auto it = files_.find(path);
  if (mode == FileMode::kCreateWrite) {
    // A new string: whoever still holds the old content keeps it.
    auto bytes = std::make_shared<std::string>();
    files_[path] = bytes;
    return std::make_unique<MemoryFile>(bytes, true);
  }
  if (it == files_.end()) return nullptr;
  return std::make_unique<MemoryFile>(it->second, mode == FileMode::kWrite);
}

bool MemoryEnv::ReplaceFile(const std::string& from, const std::string& target) {
  auto it = files_.find(from);
  if (it == files_.end()) return false;
  std::shared_ptr<std::string> bytes = it->second;
  files_.erase(it);
  files_[target] = std::move(bytes);
  return true;
}

bool MemoryEnv::DeleteFile(const std::string& path) { return files_.erase(path) > 0; }

}  // namespace rm
