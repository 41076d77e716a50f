// The command line's grammar: every command with its arguments and options, and
// the parser that turns the program's arguments into one command to run. The
// table is also what the help texts are made from, so that the two never differ.
#ifndef ROSTERMILL_APP_CLI_COMMAND_SYNTAX_H_
#define ROSTERMILL_APP_CLI_COMMAND_SYNTAX_H_

#include <map>
#include <string>
#include <vector>

#include "app/cli/cli_commands.h"

namespace rm::cli {

// One option: "--clan NAME" takes a value, "--dry-run" is a flag.
struct OptionSyntax {
  std::string name;        // with its dashes: "--clan"
  std::string value_name;  // "NAME"; empty for a flag
  std::string help;        // one line
  bool needed = false;     // the command cannot run without it
};

struct CommandSyntax {
  std::string name;       // one word, or two for the clan and rep commands: "clan add"
  std::string arguments;  // as the usage shows them: "NAME NEW", "[RUN]"
  std::size_t least_arguments = 0;
  std::size_t most_arguments = 0;
  std::vector<OptionSyntax> options;
  std::string summary;  // one line for the command list
  std::string details;  // the paragraphs of `rostermill help COMMAND`
  // Shows the roster and writes nothing: no lock, no roster file saved.
  bool shows_only = false;
  // Takes --format json.
  bool has_json = false;
  // Left out of the help: a command for scripts of the program's own.
  bool hidden = false;
};

// Every command, in the order the help lists them.
const std::vector<CommandSyntax>& CommandTable();
// The command of that name ("clan add"), or nullptr.
const CommandSyntax* FindCommand(const std::string& name);
// The options that every command takes.
const std::vector<OptionSyntax>& GlobalOptions();

// A command line as the parser understood it.
struct ParsedCommandLine {
  CommonOptions common;
  bool help = false;     // -h or --help anywhere
  bool version = false;  // --version
  const CommandSyntax* command = nullptr;  // nullptr: none given
  std::vector<std::string> arguments;
  std::map<std::string, std::string> options;  // by name; "" for a flag

  bool Has(const std::string& option) const { return options.count(option) != 0; }
  std::string Value(const std::string& option) const {
    auto found = options.find(option);
    return found == options.end() ? std::string() : found->second;
  }
};

// Parses args (without the program name). Options may stand before or after
// the command and its arguments, as "--name value" or "--name=value"; "--"
// ends the options, so that a name that begins with "-" can follow; a
// negative number is an argument. Returns false with *error set (naming the
// unknown option or command, or what is missing) on wrong usage.
bool ParseCommandLine(const std::vector<std::string>& args, ParsedCommandLine* parsed, std::string* error);

}  // namespace rm::cli

#endif  // ROSTERMILL_APP_CLI_COMMAND_SYNTAX_H_
