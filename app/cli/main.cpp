// rostermill: the command-line program. Every command works on the program folder
// (configuration, roster and log files) and the server's accounts folder.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/cli_commands.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return rm::cli::RunCommandLine(args);
}
