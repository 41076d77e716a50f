// The help texts of the command line, made from its grammar (command_syntax.h):
// the program's help (--help), each command's (help COMMAND, COMMAND --help) and
// the version line (--version).
#ifndef ROSTERMILL_APP_CLI_HELP_TEXT_H_
#define ROSTERMILL_APP_CLI_HELP_TEXT_H_

#include <string>

#include "app/cli/command_syntax.h"

namespace rm::cli {

// Every command with its options, the shared options, the list markers, the
// files of the program folder and the exit statuses.
std::string ProgramHelp();
// One command: its usage line, what it does, its options.
std::string CommandHelp(const CommandSyntax& command);
// "rostermill <version>".
std::string VersionLine();
// The usage line of a command: "clan add NAME --tag TAG [--faction NICK]".
std::string UsageLine(const CommandSyntax& command);

}  // namespace rm::cli

#endif  // ROSTERMILL_APP_CLI_HELP_TEXT_H_
