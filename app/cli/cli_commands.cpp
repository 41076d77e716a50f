#include "app/cli/cli_commands.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/cli/cli_session.h"
#include "app/cli/console_output.h"
#include "app/cli/pack_commands.h"
#include "app/cli/roster_printing.h"
#include "core/startup_config.h"
#include "operations/clan_membership.h"
#include "operations/player_update.h"
#include "playerfiles/player_file_update.h"
#include "platform/console_env.h"
#include "playerfiles/player_report.h"

namespace rm::cli {
namespace {

const char kUsage[] =
    "Usage: rostermill [options] COMMAND [arguments]\n"
    "\n"
    "Keeps the clan roster of a Freelancer multiplayer server: scans the account\n"
    "folders, matches character names to clan tags and writes each member's save\n"
    "file with the clan's reputation lines. Every command first loads the roster\n"
    "and scans the server, as the program does when it starts, and saves\n"
    "ClanList.bin and PlyrList.bin when it ends.\n"
    "\n"
    "Commands:\n"
    "  scan                     scan the server and print the roster\n"
    "  list [--clan NAME]       the server list with its markers, and the members\n"
    "                           and the characters awaiting validation of a clan\n"
    "                           (default: the first clan)\n"
    "  add NAME --clan CLAN     put a character into a clan as a member\n"
    "  remove NAME              take a character out of its clan\n"
    "  validate NAME            validate a character awaiting validation\n"
    "  validate-all --clan CLAN validate every character awaiting validation\n"
    "  update                   write every player's clan standing into its save file\n"
    "  auto [--cycles N]        automatic mode: scan, validate, log and update, again\n"
#ifdef _WIN32
    "                           and again, until Ctrl+C or N cycles\n"
#else
    "                           and again, until SIGINT/SIGTERM or N cycles\n"
#endif
    "  report NAME              the information report of a character\n"
    "  config                   print the configuration without scanning\n"
    "  pack --kind huffman|lzss|lzw IN OUT\n"
    "                           write IN's bytes to OUT as a compressed file of that\n"
    "                           kind (the program reads such files wherever it reads\n"
    "                           its configuration and roster files)\n"
    "  unpack IN OUT            write the content of IN (compressed or plain) to OUT\n"
    "                           as a plain file\n"
    "\n"
    "Options:\n"
    "  --program-dir DIR  folder of the configuration, roster and log files\n"
    "                     (default: the current folder)\n"
    "  --accounts DIR     the server's accounts folder (default: My Games/Freelancer/\n"
    "                     Accts/MultiPlayer below the documents folder)\n"
    "  --quiet            no per-file progress\n"
    "  --help             this text\n"
    "\n"
    "Exit status: 0 when the command did its job, 1 when it failed, 2 on wrong usage.\n";

// Takes the shared options out of args; false (after a message) on a bad option.
bool ParseCommonOptions(std::vector<std::string>& args, CommonOptions& options) {
  std::vector<std::string> rest;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--program-dir" || arg == "--accounts") {
      if (i + 1 >= args.size()) {
        PrintError("rostermill: %s needs a folder\n", arg.c_str());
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

// Takes "--name VALUE" out of args into *value; false when --name has no value.
bool TakeOption(std::vector<std::string>& args, const std::string& name, std::string* value) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] != name) continue;
    if (i + 1 >= args.size()) {
      PrintError("rostermill: %s needs a value\n", name.c_str());
      return false;
    }
    *value = args[i + 1];
    args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    return true;
  }
  return true;
}

int Usage(const char* what) {
  PrintError("rostermill: %s (see rostermill --help)\n", what);
  return kExitUsage;
}

int Fail(const std::string& reason) {
  PrintError("rostermill: %s\n", reason.c_str());
  return kExitFailed;
}

// Exit statuses of a command that a stop signal ended, as a shell gives them
// to a program that the signal ended: 128 + the signal's number.
constexpr int kExitInterrupted = 130;  // SIGINT, Ctrl+C
constexpr int kExitTerminated = 143;   // SIGTERM

int StoppedStatus(Env& env) {
  return env.StopSignalReceived() == StopSignal::kInterrupt ? kExitInterrupted : kExitTerminated;
}

// Finishes a session: both roster files saved; a failed save fails the command.
int Finish(CliSession& session, int status) {
  Status saved = session.Finish();
  if (!saved.ok()) {
    const int failed = Fail("could not write the roster files: " + saved.message());
    return status == kExitOk ? failed : status;
  }
  return status;
}

// Makes the named clan the current one; false when there is none of that name.
bool SelectClanNamed(CliSession& session, const std::string& clan) {
  uint32_t c = session.context().helpers.FindClan(clan);
  if (c == NotFound) return false;
  SelectCurrentClan(session.context(), static_cast<int>(c));
  return true;
}

int ConfigCommand(Env& env, const CommonOptions& options) {
  std::unique_ptr<RosterStore> store = MakeRosterStore();
  ZTFileIO io(env);
  QUIL_HelperFuncs helpers(*store, io);
  Status folders = InitProgramFolders(*store, env, options.program_dir, options.accounts);
  if (!folders.ok()) return Fail(folders.message());
  LoadStartupTables(*store, io, helpers);
  Print("Program folder: %s\nAccounts folder: %s\n", store->ProgramFolder.c_str(), store->AccountsRoot.c_str());
  PrintFactions(*store);
  PrintClans(*store);
  return kExitOk;
}

int RosterCommand(Env& env, const CommonOptions& options, std::vector<std::string> args) {
  const std::string command = args[0];
  args.erase(args.begin());
  std::string clan;
  std::string cycles_text;
  if (!TakeOption(args, "--clan", &clan) || !TakeOption(args, "--cycles", &cycles_text)) return kExitUsage;
  const bool needs_name = command == "add" || command == "remove" || command == "validate" || command == "report";
  if (needs_name != (args.size() == 1) || args.size() > 1) return Usage("wrong number of arguments");
  if ((command == "add" || command == "validate-all") && clan.empty()) return Usage("--clan CLAN is needed");
  uint32_t cycles = 0;
  if (!cycles_text.empty()) {
    char* end = nullptr;
    unsigned long value = std::strtoul(cycles_text.c_str(), &end, 10);
    if (*end != '\0' || value == 0 || value > 1000000) return Usage("--cycles takes a number from 1 to 1000000");
    cycles = static_cast<uint32_t>(value);
  }
  const std::string name = needs_name ? args[0] : std::string();

  CliSession session(env, options);
  Status opened = session.Open();
  if (!opened.ok()) return Fail(opened.message());
  RosterContext& context = session.context();
  RosterStore& store = session.store();
  ScanResult scan = session.Start();
  if (scan == ScanResult::kStopped && env.StopSignalReceived() != StopSignal::kNone && command != "auto") {
    Print("Stopped during the scan; nothing was done.\n");
    return Finish(session, StoppedStatus(env));
  }
  if (!clan.empty() && !SelectClanNamed(session, clan)) return Finish(session, Fail("no clan named '" + clan + "'"));
  uint32_t player = needs_name ? context.helpers.FindPlayer(name) : NotFound;
  if (needs_name && player == NotFound) return Finish(session, Fail("no player named '" + name + "'"));

  int status = kExitOk;
  if (command == "scan") {
    PrintRoster(store);
    if (scan != ScanResult::kCompleted) status = kExitFailed;
  } else if (command == "list") {
    PrintLists(store);
  } else if (command == "add") {
    MakeMemberOfCurrentClan(store, player);
    Print("%s is a member of %s\n", name.c_str(), store.PlayerClan[player].c_str());
  } else if (command == "remove") {
    RemoveFromClan(context, name, 0);
    Print("%s is a member of %s\n", name.c_str(), store.PlayerClan[player].c_str());
  } else if (command == "validate") {
    if (store.PlayerStatus[player] != StatusPending) {
      status = Fail("'" + name + "' is not awaiting validation");
    } else {
      ValidateSelected(context, name, 0);
      Print("%s is a member of %s\n", name.c_str(), store.PlayerClan[player].c_str());
    }
  } else if (command == "validate-all") {
    uint32_t validated = ValidateAll(context);
    Print("%u validated in %s\n", validated, clan.c_str());
  } else if (command == "update") {
    UpdateSummary summary = RunPlayerUpdateCommand(context);
    if (summary.no_factions) {
      status = kExitFailed;  // the message was shown
    } else if (summary.scan_incomplete) {
      status = Fail("the server scan did not complete: no save file was updated");
    } else if (!summary.completed && env.StopSignalReceived() != StopSignal::kNone) {
      Print("Stopped: %u files written of %u; every other save file is as it was.\n", summary.written,
            summary.players);
      status = StoppedStatus(env);
    } else {
      Print("%u files written, %u left alone, %u failed\n", summary.written, summary.left_alone, summary.failed);
      for (const FileNotUpdated& file : summary.not_updated) {
        if (file.result == UpdateResult::kWriteFailed) PrintError("  failed: %s\n", DescribeNotUpdated(file).c_str());
      }
      if (summary.failed != 0) status = kExitFailed;
    }
  } else if (command == "auto") {
    if (store.NumFactions == 0) {
      StartAutomaticMode(context, cycles);  // shows why it runs no cycle
      return Finish(session, kExitFailed);
    }
    uint32_t done = StartAutomaticMode(context, cycles);
    ExitAutomaticMode(context);
    Print("Automatic mode ended after %u cycle%s.\n", done, done == 1 ? "" : "s");
    PrintRoster(store);
    if (context.failed_writes != 0) {
      status = Fail(std::to_string(context.failed_writes) + " write" + (context.failed_writes == 1 ? "" : "s") +
                    " failed during the automatic mode (see the messages above)");
    }
  } else if (command == "report") {
    PrintReport(store, player);
  } else {
    return Usage("unknown command");
  }
  return Finish(session, status);
}

bool IsRosterCommand(const std::string& command) {
  for (const char* known : {"scan", "list", "add", "remove", "validate", "validate-all", "update", "auto", "report"}) {
    if (command == known) return true;
  }
  return false;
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
  std::unique_ptr<Env> env = CreateConsoleEnv();
  const std::string& command = args[0];
  if (command == "config") return ConfigCommand(*env, options);
  const std::vector<std::string> command_args(args.begin() + 1, args.end());
  if (command == "pack") return PackCommand(*env, options, command_args);
  if (command == "unpack") return UnpackCommand(*env, options, command_args);
  if (IsRosterCommand(command)) {
    env->CatchStopRequests();
    return RosterCommand(*env, options, args);
  }
  PrintError("rostermill: unknown command '%s' (see rostermill --help)\n", command.c_str());
  return kExitUsage;
}

}  // namespace rm::cli
