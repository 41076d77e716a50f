// Win32Env's replacement of a whole file (see FileReplacement in env.h): a new
// file beside the target, written, given the target's attributes, owner, group
// and access list, and renamed over the target through its own handle.
// Windows only.
#ifndef ROSTERMILL_PLATFORM_WIN32_FILE_REPLACEMENT_H_
#define ROSTERMILL_PLATFORM_WIN32_FILE_REPLACEMENT_H_

#include <memory>
#include <string>

#include "platform/env.h"

namespace rm {

// Env::StartReplacement for Windows; same contract.
std::unique_ptr<FileReplacement> StartWin32Replacement(const std::string& target, const ReplaceFileOptions& options,
                                                       Status* status);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_WIN32_FILE_REPLACEMENT_H_
