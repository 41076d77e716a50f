// The commands on the roster and the server: scan, list, add, remove, validate,
// validate-all, update, auto, report, config.
#ifndef ROSTERMILL_APP_CLI_ROSTER_COMMANDS_H_
#define ROSTERMILL_APP_CLI_ROSTER_COMMANDS_H_

#include "app/cli/command_syntax.h"
#include "platform/env.h"

namespace rm::cli {

// Runs line's command when it is one of these; returns its exit status.
int RunRosterCommandLine(Env& env, const ParsedCommandLine& line);

// config: the folders, factions and clans, without lock, scan or write.
int ConfigCommand(Env& env, const CommonOptions& options);

}  // namespace rm::cli

#endif  // ROSTERMILL_APP_CLI_ROSTER_COMMANDS_H_
