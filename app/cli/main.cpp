// rostermill: the command-line program. Every command works on the program folder
// (configuration, roster and log files) and the server's accounts folder.
#include <string>
#include <vector>

#include "app/cli/cli_commands.h"
#include "app/cli/console_output.h"
#include "platform/command_line.h"

int main(int argc, char** argv) {
  std::vector<std::string> args;
  const rm::Status status = rm::ProgramArguments(argc, argv, &args);
  if (!status.ok()) {
    rm::cli::PrintError("rostermill: %s\n", status.message().c_str());
    return 2;
  }
  return rm::cli::RunCommandLine(args);
}
