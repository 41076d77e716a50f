// The commands of the command-line program and the options they share.
#ifndef ROSTERMILL_APP_CLI_CLI_COMMANDS_H_
#define ROSTERMILL_APP_CLI_CLI_COMMANDS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/env.h"

namespace rm::cli {

// Options that every command accepts.
struct CommonOptions {
  std::string program_dir;  // empty: the current folder
  std::string accounts;     // empty: the accounts folder below the documents folder
  bool quiet = false;
  bool json = false;  // --format json: the result as one JSON document
  uint32_t kept_backups = 20;  // --keep-backups
};

// Runs the command line (without the program name); returns the exit status.
int RunCommandLine(const std::vector<std::string>& args);

// Exit statuses.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace rm::cli

#endif  // ROSTERMILL_APP_CLI_CLI_COMMANDS_H_
