/*
 * Wraps a file opened through env_ behind read, write, seek and length calls that return 0 or do
 * nothing on error and record the failure through MarkFailed. When opened with modeReplace, the
 * file is a replacement: Close syncs it but keeps it, and only CommitReplacement publishes it or
 * discards it. status_ holds the outcome of the last open or commit.
 */
#include "streams/cfile.h"

namespace rm {

bool CFile::Open(const std::string& path, uint32_t mode) {
  // An earlier replacement that was closed but not committed is skipped by Close, and the reset
  // below then drops it along with its temporary file.
  Close();
  file_.reset();
  replacement_ = nullptr;
  replacement_closed_ = false;
  path_ = path;
  FileMode file_mode;
  if (mode == modeRead) {
    file_mode = FileMode::kRead;
  } else if (mode == modeWrite) {
    file_mode = FileMode::kWrite;
  } else if (mode == (modeCreate | modeWrite) || mode == (modeCreate | modeWrite | modeReplace)) {
    file_mode = FileMode::kCreateWrite;
  } else {
    status_ = Status(Status::Code::kInvalidPath, path + ": unknown open mode");
    return false;
  }
  if (path.empty() || path.size() >= kMaxPathLength) {
    status_ = Status(Status::Code::kInvalidPath, path.empty() ? "empty path" : path.substr(0, 60) + "...: path too long");
    return false;
  }
  writing_ = mode != modeRead;
  if ((mode & modeReplace) != 0) {
    // StartReplacement sets status_ itself; a null result makes Open return false.
    std::unique_ptr<FileReplacement> replacement = env_.StartReplacement(path, replace_options_, &status_);
    replacement_ = replacement.get();
    file_ = std::move(replacement);
  } else {
    file_ = env_.OpenFile(path, file_mode);
    status_ = file_ ? Status::Ok() : Status(Status::Code::kIOError, path + ": cannot be opened");
  }
  return file_ != nullptr;
}

Status CFile::CommitReplacement() {
  if (replacement_ == nullptr || !replacement_closed_) {
    status_ = Status(Status::Code::kIOError, path_ + ": no finished replacement to commit");
  } else if (failed_) {
    // A write or sync failure recorded during writing prevents the commit; the generic message
    // covers a replacement that reports no reason.
    status_ = replacement_->Failure();
    if (status_.ok()) status_ = Status(Status::Code::kIOError, path_ + ": could not be written");
  } else {
    status_ = replacement_->Commit();
  }
  // Dropping an uncommitted replacement removes its temporary file.
  file_.reset();
  replacement_ = nullptr;
  replacement_closed_ = false;
  return status_;
}

uint32_t CFile::Read(void* buffer, uint32_t count) {
  if (!IsOpen() || count == 0) return 0;
  int64_t n = file_->Read(buffer, count);
  // A negative count is an error; 0 is returned, so callers tell it apart from end of file only by
  // the failed flag.
  if (n < 0) {
    MarkFailed();
    return 0;
  }
  return static_cast<uint32_t>(n);
}

void CFile::Write(const void* data, uint32_t count) {
  if (!IsOpen()) {
    MarkFailed();
    return;
  }
  if (count > 0 && !file_->Write(data, count)) MarkFailed();
}

uint64_t CFile::Seek(int64_t offset, SeekPosition from) {
  if (!IsOpen()) return 0;
  SeekOrigin origin = from == begin ? SeekOrigin::kBegin : from == current ? SeekOrigin::kCurrent : SeekOrigin::kEnd;
  int64_t pos = file_->Seek(offset, origin);
  if (pos < 0) {
    MarkFailed();
    return 0;
  }
  return static_cast<uint64_t>(pos);
}

uint64_t CFile::GetLength() {
  if (!IsOpen()) return 0;
  int64_t length = file_->Length();
  if (length < 0) {
    MarkFailed();
    return 0;
  }
  return static_cast<uint64_t>(length);
}

void CFile::Close() {
  if (!file_ || replacement_closed_) return;
  // Written data is synced before closing, so a committed replacement holds it on disk.
  if (writing_ && !file_->Sync()) MarkFailed();
  if (!file_->Close()) MarkFailed();
  writing_ = false;
  if (replacement_ != nullptr) {
    // replacement_closed_ also makes a second Close do nothing.
    replacement_closed_ = true;  // kept until CommitReplacement
    return;
  }
  file_.reset();
}

}  // namespace rm
