// The paths that the program hands to the system at all, on every system: not
// empty, shorter than kMaxPathLength, without a zero byte.
#ifndef ROSTERMILL_PLATFORM_USABLE_PATH_H_
#define ROSTERMILL_PLATFORM_USABLE_PATH_H_

#include <string>

#include "platform/env.h"
#include "platform/status.h"

namespace rm {

// Whether path can be given to a file operation at all.
bool UsablePath(const std::string& path);

// The status for a path that UsablePath refuses, saying why.
Status InvalidPath(const std::string& path);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_USABLE_PATH_H_
