#include "app/cli/roster_commands.h"

#include <cstdlib>
#include <memory>

#include "app/cli/cli_session.h"
#include "app/cli/console_output.h"
#include "app/cli/json_output.h"
#include "app/cli/roster_printing.h"
#include "core/startup_config.h"
#include "operations/clan_membership.h"
#include "operations/player_update.h"
#include "playerfiles/player_file_update.h"

namespace rm::cli {
namespace {

int UpdateCommand(Env& env, RosterContext& context) {
  UpdateSummary summary = RunPlayerUpdateCommand(context);
  if (summary.no_factions) return kExitFailed;  // the message was shown
  if (summary.scan_incomplete) return Fail("the server scan did not complete: no save file was updated");
  if (!summary.completed && env.StopSignalReceived() != StopSignal::kNone) {
    Print("Stopped: %u files written of %u; every other save file is as it was.\n", summary.written,
          summary.players);
    return StoppedStatus(env);
  }
  Print("%u files written, %u left alone, %u failed\n", summary.written, summary.left_alone, summary.failed);
  for (const FileNotUpdated& file : summary.not_updated) {
    if (file.result == UpdateResult::kWriteFailed) PrintError("  failed: %s\n", DescribeNotUpdated(file).c_str());
  }
  return summary.failed == 0 ? kExitOk : kExitFailed;
}

int AutoCommand(RosterContext& context, uint32_t cycles, bool quiet) {
  RosterStore& store = context.store;
  if (store.NumFactions == 0) {
    StartAutomaticMode(context, cycles);  // shows why it runs no cycle
    return kExitFailed;
  }
  uint32_t done = StartAutomaticMode(context, cycles);
  ExitAutomaticMode(context);
  Print("Automatic mode ended after %u cycle%s.\n", done, done == 1 ? "" : "s");
  if (!quiet) PrintRoster(store);
  if (context.failed_writes != 0) {
    return Fail(std::to_string(context.failed_writes) + " write" + (context.failed_writes == 1 ? "" : "s") +
                " failed during the automatic mode (see the messages above)");
  }
  return kExitOk;
}

// The number of --cycles: 0 (no limit) when not given; false when malformed.
bool ParseCycles(const ParsedCommandLine& line, uint32_t* cycles) {
  *cycles = 0;
  if (!line.Has("--cycles")) return true;
  const std::string text = line.Value("--cycles");
  char* end = nullptr;
  unsigned long value = std::strtoul(text.c_str(), &end, 10);
  if (text.empty() || text[0] == '-' || *end != '\0' || value == 0 || value > 1000000) return false;
  *cycles = static_cast<uint32_t>(value);
  return true;
}

int Act(Env& env, const ParsedCommandLine& line, CliSession& session, ScanResult scan, uint32_t cycles) {
  RosterContext& context = session.context();
  RosterStore& store = session.store();
  const std::string& command = line.command->name;
  const std::string clan = line.Value("--clan");
  if (line.Has("--clan")) {
    uint32_t c = context.helpers.FindClan(clan);
    if (c == NotFound) return Fail("no clan named '" + clan + "'");
    SelectCurrentClan(context, static_cast<int>(c));
  }
  const std::string name = line.arguments.empty() ? std::string() : line.arguments[0];
  const uint32_t player = name.empty() ? NotFound : context.helpers.FindPlayer(name);
  if (!name.empty() && player == NotFound) return Fail("no player named '" + name + "'");

  if (command == "scan") {
    PrintRoster(store);
    return scan == ScanResult::kCompleted ? kExitOk : kExitFailed;
  }
  if (command == "list") {
    if (line.common.json) {
      PrintText(ListsJson(store));
    } else {
      PrintLists(store);
    }
    return kExitOk;
  }
  if (command == "report") {
    if (line.common.json) {
      PrintText(ReportJson(store, player));
    } else {
      PrintReport(store, player);
    }
    return kExitOk;
  }
  if (command == "add") {
    MakeMemberOfCurrentClan(store, player);
  } else if (command == "remove") {
    RemoveFromClan(context, name, 0);
  } else if (command == "validate") {
    if (store.PlayerStatus[player] != StatusPending) return Fail("'" + name + "' is not awaiting validation");
    ValidateSelected(context, name, 0);
  } else if (command == "validate-all") {
    Print("%u validated in %s\n", ValidateAll(context), clan.c_str());
    return kExitOk;
  } else if (command == "update") {
    return UpdateCommand(env, context);
  } else if (command == "auto") {
    return AutoCommand(context, cycles, line.common.quiet);
  }
  Print("%s is a member of %s\n", name.c_str(), store.PlayerClan[player].c_str());
  return kExitOk;
}

}  // namespace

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

int RunRosterCommandLine(Env& env, const ParsedCommandLine& line) {
  if (line.command->name == "config") return ConfigCommand(env, line.common);
  uint32_t cycles = 0;
  if (!ParseCycles(line, &cycles)) return UsageError("--cycles takes a number from 1 to 1000000");
  env.CatchStopRequests();
  return RunRosterCommand(env, line, line.command->name == "auto", [&](CliSession& session, ScanResult scan) {
    return CommandOutcome{Act(env, line, session, scan, cycles)};
  });
}

}  // namespace rm::cli
