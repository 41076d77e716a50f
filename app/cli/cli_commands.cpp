/*
 * Turns the program's arguments into one command and runs it. Parsing comes first, then --version,
 * then help. Only after those is a console Env made for the command, which is routed by name to
 * pack, unpack, __complete, the clan and rep commands, or, for any other name, the roster
 * commands.
 */
#include "app/cli/cli_commands.h"

#include <cstdio>
#include <memory>

#include "app/cli/clan_commands.h"
#include "app/cli/command_syntax.h"
#include "app/cli/console_output.h"
#include "app/cli/help_text.h"
#include "app/cli/pack_commands.h"
#include "app/cli/roster_commands.h"
#include "platform/console_env.h"

namespace rm::cli {
namespace {

// help [COMMAND], COMMAND --help, --help.
int HelpCommand(const ParsedCommandLine& line) {
  const CommandSyntax* about = line.command;
  // As the help command, its one or two arguments name the command to explain, so "help clan add"
  // finds "clan add"; with --help, the parsed command itself is explained.
  if (about != nullptr && about->name == "help") {
    about = nullptr;
    if (!line.arguments.empty()) {
      std::string name = line.arguments[0];
      if (line.arguments.size() == 2) name += " " + line.arguments[1];
      about = FindCommand(name);
      if (about == nullptr) return UsageError("unknown command '" + name + "'");
    }
  }
  PrintText(about == nullptr ? ProgramHelp() : CommandHelp(*about));
  return kExitOk;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine line;
  std::string error;
  if (!ParseCommandLine(args, &line, &error)) return UsageError(error);
  if (line.version) {
    PrintText(VersionLine());
    return kExitOk;
  }
  // Help comes before running: any command given with --help or -h only prints its help.
  if (line.help || (line.command != nullptr && line.command->name == "help")) return HelpCommand(line);
  if (line.command == nullptr) {
    // No command at all prints the program's help on standard error and gives the usage status.
    PrintError("%s", ProgramHelp().c_str());
    return kExitUsage;
  }
  std::unique_ptr<Env> env = CreateConsoleEnv();
  const std::string& name = line.command->name;
  if (name == "pack") {
    return PackCommand(*env, line.common, {"--kind", line.Value("--kind"), line.arguments[0], line.arguments[1]});
  }
  if (name == "unpack") return UnpackCommand(*env, line.common, line.arguments);
  if (name == "__complete") return CompleteCommand(*env, line);
  if (name.rfind("clan ", 0) == 0 || name.rfind("rep ", 0) == 0) return RunClanCommandLine(*env, line);
  return RunRosterCommandLine(*env, line);
}

}  // namespace rm::cli
