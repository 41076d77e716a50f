// The pack and unpack commands: store a file as a compressed container, and get
// the content of any file (compressed or plain) back as a plain file.
#ifndef ROSTERMILL_APP_CLI_PACK_COMMANDS_H_
#define ROSTERMILL_APP_CLI_PACK_COMMANDS_H_

#include <string>
#include <vector>

#include "app/cli/cli_commands.h"
#include "platform/env.h"

namespace rm::cli {

// rostermill pack --kind huffman|lzss|lzw IN OUT (args without "pack"): writes
// IN's bytes to OUT as a container of that kind. OUT is replaced in one step,
// or left as it was when anything fails. Returns kExitOk, kExitUsage for a
// malformed command line or an unknown kind, or kExitFailed when IN cannot be
// read or OUT cannot be written; every failure prints one line on stderr.
int PackCommand(Env& env, const CommonOptions& options, const std::vector<std::string>& args);

// rostermill unpack IN OUT (args without "unpack"): writes the content of IN,
// any kind, plain included, to OUT as a plain file. A container whose coded data
// does not hold the content length its header states is damaged: nothing is
// written and the command fails. Exit statuses as for PackCommand.
int UnpackCommand(Env& env, const CommonOptions& options, const std::vector<std::string>& args);

}  // namespace rm::cli

#endif  // ROSTERMILL_APP_CLI_PACK_COMMANDS_H_
