// Status: the result of an operation that can fail, with a reason a person can
// read. A Status is either ok or carries a code that callers can act on (a missing
// file is not an unreadable one) and a message that names what failed and why,
// as the operating system put it ("/srv/accts/a/x.fl: Permission denied").
#ifndef ROSTERMILL_PLATFORM_STATUS_H_
#define ROSTERMILL_PLATFORM_STATUS_H_

#include <string>
#include <utility>

namespace rm {

class Status {
 public:
  enum class Code {
    kOk,
    kNotFound,        // the file or folder does not exist
    kAccessDenied,    // it exists, but this user may not read or write it
    kNotRegularFile,  // a link, folder, FIFO or device where a file was expected
    kTooLarge,        // above the size the operation accepts
    kReadOnly,        // a target that could not have been written in place
    kChanged,         // the target is no longer the file that was read
    kBusy,            // held by another process (a lock, a sharing violation)
    kInvalidPath,     // empty, too long, or not representable
    kIOError,         // anything else the system reported
  };

  Status() = default;
  Status(Code code, std::string message) : code_(code), message_(std::move(message)) {}
  static Status Ok() { return Status(); }

  bool ok() const { return code_ == Code::kOk; }
  Code code() const { return code_; }
  bool IsNotFound() const { return code_ == Code::kNotFound; }
  // What failed and why; empty when ok.
  const std::string& message() const { return message_; }
  // The message, or "ok".
  std::string ToString() const { return ok() ? std::string("ok") : message_; }

 private:
  Code code_ = Code::kOk;
  std::string message_;
};

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_STATUS_H_
