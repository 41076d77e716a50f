#include "streams/cfile.h"

namespace rm {

bool CFile::Open(const std::string& path, uint32_t mode) {
  Close();
  FileMode file_mode;
  if (mode == modeRead) {
    file_mode = FileMode::kRead;
  } else if (mode == modeWrite) {
    file_mode = FileMode::kWrite;
  } else if (mode == (modeCreate | modeWrite)) {
    file_mode = FileMode::kCreateWrite;
  } else {
    return false;
  }
  if (path.empty() || path.size() >= kMaxPathLength) return false;
  file_ = env_.OpenFile(path, file_mode);
  writing_ = mode != modeRead;
  return file_ != nullptr;
}

uint32_t CFile::Read(void* buffer, uint32_t count) {
  if (!file_ || count == 0) return 0;
  int64_t n = file_->Read(buffer, count);
  if (n < 0) {
    MarkFailed();
    return 0;
  }
  return static_cast<uint32_t>(n);
}

void CFile::Write(const void* data, uint32_t count) {
  if (!file_) {
    MarkFailed();
    return;
  }
  if (count > 0 && !file_->Write(data, count)) MarkFailed();
}

uint64_t CFile::Seek(int64_t offset, SeekPosition from) {
  if (!file_) return 0;
  SeekOrigin origin = from == begin ? SeekOrigin::kBegin : from == current ? SeekOrigin::kCurrent : SeekOrigin::kEnd;
  int64_t pos = file_->Seek(offset, origin);
  if (pos < 0) {
    MarkFailed();
    return 0;
  }
  return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetLength() {
  if (!file_) return 0;
  int64_t length = file_->Length();
  if (length < 0) {
    MarkFailed();
    return 0;
  }
  return static_cast<uint64_t>(length);
}

void CFile::Close() {
  if (!file_) return;
  if (writing_ && !file_->Sync()) MarkFailed();
  if (!file_->Close()) MarkFailed();
  file_.reset();
  writing_ = false;
}

}  // namespace rm
