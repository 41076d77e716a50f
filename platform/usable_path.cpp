/*
 * Decides whether a path can reach the system at all and, when it cannot, builds a kInvalidPath
 * status that names the reason.
 */
#include "platform/usable_path.h"

namespace rm {

bool UsablePath(const std::string& path) {
  return !path.empty() && path.size() < kMaxPathLength && path.find('\0') == std::string::npos;
}

Status InvalidPath(const std::string& path) {
  if (path.empty()) return Status(Status::Code::kInvalidPath, "empty path");
  if (path.find('\0') != std::string::npos) return Status(Status::Code::kInvalidPath, "path holds a zero byte");
  // A long path shows only its first 60 characters before its size.
  return Status(Status::Code::kInvalidPath, path.substr(0, 60) + "...: path of " + std::to_string(path.size()) +
                                                " characters, more than the 999 the program accepts");
}

}  // namespace rm
