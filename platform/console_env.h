// The Env of the command-line program, on every platform.
#ifndef ROSTERMILL_PLATFORM_CONSOLE_ENV_H_
#define ROSTERMILL_PLATFORM_CONSOLE_ENV_H_

#include <memory>

#include "platform/env.h"

namespace rm {

// The platform's Env for a program without windows: message boxes are printed on
// standard error and the file dialog answers as if cancelled. On Linux this is the
// same Env as CreatePlatformEnv().
std::unique_ptr<Env> CreateConsoleEnv();

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_CONSOLE_ENV_H_
