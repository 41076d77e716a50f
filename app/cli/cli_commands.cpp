#include "app/cli/cli_commands.h"

#include <cstdio>
#include <memory>

#include "app/cli/pack_commands.h"
#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "core/startup_config.h"
#include "streams/text_numbers.h"
#include "streams/zt_file_io.h"

namespace rm::cli {
namespace {

const char kUsage[] =
    "Usage: rostermill [options] COMMAND [arguments]\n"
    "\n"
    "Keeps the clan roster of a Freelancer multiplayer server: scans the account\n"
    "folders, matches character names to clan tags and writes each member's save\n"
    "file with the clan's reputation lines.\n"
    "\n"
    "Commands:\n"
    "  config            load the configuration and roster files and print the\n"
    "                    clans and factions\n"
    "  pack --kind huffman|lzss|lzw IN OUT\n"
    "                    write IN's bytes to OUT as a compressed file of that kind\n"
    "  unpack IN OUT     write the content of IN (compressed or plain) to OUT as a\n"
    "                    plain file\n"
    "\n"
    "Options:\n"
    "  --program-dir DIR folder of the configuration, roster and log files\n"
    "                    (default: the current folder)\n"
    "  --accounts DIR    the server's accounts folder (default: My Games/Freelancer/\n"
    "                    Accts/MultiPlayer below the documents folder)\n"
    "  --quiet           no per-file progress\n"
    "  --help            this text\n";

// Takes the shared options out of args; returns false (after a message) on a
// malformed option.
bool ParseCommonOptions(std::vector<std::string>& args, CommonOptions& options) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--program-dir" || arg == "--accounts") {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "rostermill: %s needs a folder\n", arg.c_str());
        return false;
      }
      (arg == "--program-dir" ? options.program_dir : options.accounts) = args[++i];
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else {
      rest.push_back(arg);
    }
  }
  args.swap(rest);
  return true;
}

// A folder path with exactly one separator at its end.
std::string WithOneSeparator(std::string folder) {
  while (folder.size() > 1 && (folder.back() == '/' || folder.back() == kPathSeparator)) folder.pop_back();
  return folder + kPathSeparator;
}

int ConfigCommand(Env& env, const CommonOptions& options) {
  std::unique_ptr<RosterStore> store = MakeRosterStore();
  ZTFileIO io(env);
  QUIL_HelperFuncs helpers(*store, io);
  InitProgramFolders(*store, env);
  if (!options.program_dir.empty()) store->ProgramFolder = WithOneSeparator(options.program_dir);
  if (!options.accounts.empty()) store->AccountsRoot = WithOneSeparator(options.accounts);
  LoadStartupTables(*store, io, helpers);
  std::printf("Program folder: %s\nAccounts folder: %s\n", store->ProgramFolder.c_str(), store->AccountsRoot.c_str());
  std::printf("%u factions:\n", store->NumFactions);
  for (uint32_t f = 0; f < store->NumFactions; ++f) {
    std::printf("  %-16s %s\n", store->FactionNick[f].c_str(), store->FactionName[f].c_str());
  }
  std::printf("%u clans:\n", store->NumClans);
  for (uint32_t c = 0; c < store->NumClans; ++c) {
    std::printf("  %-20s tag %-14s main faction %s\n", store->ClanName[c].c_str(), store->ClanTag[c].c_str(),
                store->ClanMainFaction[c].c_str());
  }
  std::printf("%u players in PlyrList.bin\n", store->NumPlayers);
  return kExitOk;
}

}  // namespace

int RunCommandLine(const std::vector<std::string>& raw_args) {
  std::vector<std::string> args = raw_args;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return kExitOk;
    }
  }
  CommonOptions options;
  if (!ParseCommonOptions(args, options)) return kExitUsage;
  if (args.empty()) {
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  std::unique_ptr<Env> env = CreatePlatformEnv();
  const std::string& command = args[0];
  if (command == "config") return ConfigCommand(*env, options);
  const std::vector<std::string> command_args(args.begin() + 1, args.end());
  if (command == "pack") return PackCommand(*env, options, command_args);
  if (command == "unpack") return UnpackCommand(*env, options, command_args);
  std::fprintf(stderr, "rostermill: unknown command '%s' (see rostermill --help)\n", command.c_str());
  return kExitUsage;
}

}  // namespace rm::cli
