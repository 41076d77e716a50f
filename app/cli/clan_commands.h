// The commands on the clan table: clan list, add, clone, rename, set, remove;
// rep show, set, set-all. They make the same checked edits as the Edit Clans
// dialog (operations/clan_edits.h), re-run the membership pass as the main
// window does after the dialog, and save the roster files before they end.
#ifndef ROSTERMILL_APP_CLI_CLAN_COMMANDS_H_
#define ROSTERMILL_APP_CLI_CLAN_COMMANDS_H_

#include "app/cli/command_syntax.h"
#include "platform/env.h"

namespace rm::cli {

// Runs line's command when it is a clan or rep command; returns its exit status.
int RunClanCommandLine(Env& env, const ParsedCommandLine& line);

// __complete clans|characters: the names in the roster files, one per line,
// for completion scripts; no scan, no lock, no write.
int CompleteCommand(Env& env, const ParsedCommandLine& line);

}  // namespace rm::cli

#endif  // ROSTERMILL_APP_CLI_CLAN_COMMANDS_H_
