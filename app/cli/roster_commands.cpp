/*
 * Runs the roster commands once the parser has chosen one. RunRosterCommandLine sends config,
 * backups and restore down their own paths, none of which calls a scan. Every other command goes
 * through RunRosterCommand, whose callback passes the loaded session and the scan result to Act.
 * Act first applies --clan and looks up the player named by the first argument, then runs the
 * command. The commands that change a player all end on one shared line naming the player's clan.
 * The callback's second value tells RunRosterCommand whether to save, and --dry-run turns that
 * off.
 */
#include "app/cli/roster_commands.h"

#include <cstdlib>
#include <memory>

#include "app/cli/cli_session.h"
#include "app/cli/console_output.h"
#include "app/cli/json_output.h"
#include "app/cli/roster_printing.h"
#include "operations/backup_restore.h"
#include "operations/update_backups.h"
#include "core/startup_config.h"
#include "operations/clan_membership.h"
#include "operations/player_update.h"
#include "playerfiles/player_file_update.h"

namespace rm::cli {
namespace {

// One file of a preview: the character, the file, and each change.
void PrintPlannedChange(const PlannedFileChange& file) {
  Print("%s  %s\n", file.name.c_str(), file.path.c_str());
  for (const ReputationChange& rep : file.changes.reputations) {
    // An empty old value means a line the update adds and an empty new value a line it removes;
    // otherwise the value changes.
    if (rep.old_value.empty()) {
      Print("  + house = %s, %s\n", rep.new_value.c_str(), rep.nickname.c_str());
    } else if (rep.new_value.empty()) {
      Print("  - house = %s, %s\n", rep.old_value.c_str(), rep.nickname.c_str());
    } else {
      Print("  house %s: %s -> %s\n", rep.nickname.c_str(), rep.old_value.c_str(), rep.new_value.c_str());
    }
  }
  const SaveFileChanges& changes = file.changes;
  if (changes.old_rep_group != changes.new_rep_group) {
    Print("  rep_group: %s -> %s\n", changes.old_rep_group.empty() ? "(none)" : changes.old_rep_group.c_str(),
          changes.new_rep_group.empty() ? "(none)" : changes.new_rep_group.c_str());
  }
  for (const std::string& line : changes.left_out) Print("  left out: %s\n", line.c_str());
}

int UpdateCommand(Env& env, RosterContext& context, const ParsedCommandLine& line) {
  UpdateRunOptions options;
  std::vector<PlannedFileChange> planned;
  options.dry_run = line.Has("--dry-run");
  // Only a dry run collects planned changes. A real run leaves options.planned unset, so the
  // preview loop further down prints nothing for it.
  if (options.dry_run) options.planned = &planned;
  UpdateSummary summary = RunPlayerUpdateCommand(context, options);
  if (summary.no_factions) return kExitFailed;  // the message was shown
  if (summary.scan_incomplete) return Fail("the server scan did not complete: no save file was updated");
  // A run that did not complete is reported as stopped only when a stop signal arrived;
  // StoppedStatus then gives the exit status.
  if (!summary.completed && env.StopSignalReceived() != StopSignal::kNone) {
    Print("Stopped: %u files %s of %u; every other save file is as it was.\n", summary.written,
          options.dry_run ? "would be written" : "written", summary.players);
    return StoppedStatus(env);
  }
  // JSON replaces the text only for a dry run; a real run with --format json still prints text.
  if (options.dry_run && line.common.json) {
    PrintText(PreviewJson(planned, summary));
    return kExitOk;
  }
  for (const PlannedFileChange& file : planned) PrintPlannedChange(file);
  Print("%s%u files written, %u unchanged, %u left alone, %u failed\n",
        options.dry_run ? "Dry run, nothing written: " : "", summary.written, summary.unchanged, summary.left_alone,
        summary.failed);
  if (!summary.backup_folder.empty() && !line.common.quiet) {
    Print("The replaced versions are kept in %s\n", summary.backup_folder.c_str());
  }
  if (!summary.backup_status.ok()) {
    PrintError("rostermill: the backup's manifest could not be written: %s\n", summary.backup_status.message().c_str());
  }
  for (const FileNotUpdated& file : summary.not_updated) {
    if (file.result == UpdateResult::kWriteFailed) PrintError("  failed: %s\n", DescribeNotUpdated(file).c_str());
  }
  // A manifest that could not be written fails the command even when every file was written.
  return summary.failed == 0 && summary.backup_status.ok() ? kExitOk : kExitFailed;
}

int AutoCommand(RosterContext& context, uint32_t cycles, bool quiet) {
  RosterStore& store = context.store;
  // Without factions the command fails, and ExitAutomaticMode is skipped.
  if (store.NumFactions == 0) {
    StartAutomaticMode(context, cycles);  // shows why it runs no cycle
    return kExitFailed;
  }
  uint32_t done = StartAutomaticMode(context, cycles);
  ExitAutomaticMode(context);
  Print("Automatic mode ended after %u cycle%s.\n", done, done == 1 ? "" : "s");
  if (!quiet) PrintRoster(store);
  // Failed writes during the cycles make the exit status kExitFailed, after the roster has been
  // printed.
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
  // Rejects empty text, a leading '-' (which strtoul would otherwise wrap to a huge value),
  // trailing characters as in "12x", 0, and anything above 1000000, including a strtoul overflow.
  if (text.empty() || text[0] == '-' || *end != '\0' || value == 0 || value > 1000000) return false;
  *cycles = static_cast<uint32_t>(value);
  return true;
}

int Act(Env& env, const ParsedCommandLine& line, CliSession& session, ScanResult scan, uint32_t cycles) {
  RosterContext& context = session.context();
  RosterStore& store = session.store();
  const std::string& command = line.command->name;
  const std::string clan = line.Value("--clan");
  // --clan selects the current clan before any command runs, so list, add and validate-all act on
  // that clan.
  if (line.Has("--clan")) {
    uint32_t c = context.helpers.FindClan(clan);
    if (c == NotFound) return Fail("no clan named '" + clan + "'");
    SelectCurrentClan(context, static_cast<int>(c));
  }
  const std::string name = line.arguments.empty() ? std::string() : line.arguments[0];
  // A name, when given, must match a player; a command without arguments gets NotFound as its
  // player.
  const uint32_t player = name.empty() ? NotFound : context.helpers.FindPlayer(name);
  if (!name.empty() && player == NotFound) return Fail("no player named '" + name + "'");

  if (command == "scan") {
    PrintRoster(store);
    // scan prints the roster either way, but fails when the scan did not complete.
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
  // add, remove and validate fall through to the shared message after this chain.
  if (command == "add") {
    MakeMemberOfCurrentClan(store, player);
  } else if (command == "remove") {
    RemoveFromClan(context, name, 0);
  } else if (command == "validate") {
    // Only a player who is awaiting validation can be validated; anyone else fails before the
    // roster is touched.
    if (store.PlayerStatus[player] != StatusPending) return Fail("'" + name + "' is not awaiting validation");
    ValidateSelected(context, name, 0);
  } else if (command == "validate-all") {
    // The count is printed with the --clan value, which is empty when --clan was not given.
    Print("%u validated in %s\n", ValidateAll(context), clan.c_str());
    return kExitOk;
  } else if (command == "update") {
    return UpdateCommand(env, context, line);
  } else if (command == "auto") {
    return AutoCommand(context, cycles, line.common.quiet);
  }
  // Reached after add, remove and validate; shows the clan the player has in the roster after the
  // change.
  Print("%s is a member of %s\n", name.c_str(), store.PlayerClan[player].c_str());
  return kExitOk;
}

int BackupsList(RosterContext& context) {
  const std::vector<BackupRunInfo> runs = ListBackupRuns(context);
  if (runs.empty()) {
    Print("No backups in %s\n", BackupsFolder(context.store).c_str());
    return kExitOk;
  }
  for (const BackupRunInfo& run : runs) {
    Print("%s  %zu file%s  %llu bytes%s\n", run.name.c_str(), run.entries.size(), run.entries.size() == 1 ? "" : "s",
          static_cast<unsigned long long>(run.bytes), run.has_manifest ? "" : "  (no manifest: the run was cut short)");
  }
  return kExitOk;
}

int Restore(RosterContext& context, const ParsedCommandLine& line) {
  RestoreRequest request;
  request.run = line.arguments.empty() ? std::string() : line.arguments[0];
  request.only = line.Value("--only");
  request.force = line.Has("--force");
  std::vector<RestoredFile> files;
  Status status = RestoreBackupRun(context, request, &files);
  if (!status.ok()) return Fail(status.message());
  int exit_status = kExitOk;
  uint32_t restored = 0;
  for (const RestoredFile& file : files) {
    if (file.result == RestoreResult::kRestored) ++restored;
    // Files already as kept count as a success but not as restored. Any other result sets the exit
    // status to kExitFailed and is printed on standard error.
    if (file.result == RestoreResult::kRestored || file.result == RestoreResult::kAlreadyAsKept) {
      if (!line.common.quiet) Print("  %s: %s\n", file.path.c_str(), DescribeRestoreResult(file.result));
      continue;
    }
    exit_status = kExitFailed;
    PrintError("rostermill: %s: %s%s%s\n", file.path.c_str(), DescribeRestoreResult(file.result),
               file.status.ok() ? "" : ": ", file.status.ok() ? "" : file.status.message().c_str());
  }
  // For example, 3 restored, 1 already as kept and 1 failed prints "3 of 5 files restored" and
  // exits with kExitFailed.
  Print("%u of %zu files restored\n", restored, files.size());
  return exit_status;
}

// backups and restore: the program folder's lock (restore writes), the roster
// files, no scan.
int BackupCommand(Env& env, const ParsedCommandLine& line) {
  const bool listing = line.command->name == "backups";
  // Only restore, which writes, catches stop requests; for backups the session is opened as
  // writing nothing.
  if (!listing) env.CatchStopRequests();
  CliSession session(env, line.common, /*writes_nothing=*/listing);
  Status opened = session.Open();
  if (!opened.ok()) return Fail(opened.message());
  return listing ? BackupsList(session.context()) : Restore(session.context(), line);
}

}  // namespace

// Builds a store of its own and loads only the folders and the startup tables, with no session and
// no scan, then prints them.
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
  if (line.command->name == "backups" || line.command->name == "restore") return BackupCommand(env, line);
  uint32_t cycles = 0;
  // --cycles is checked before RunRosterCommand, so a bad value ends with the usage status before
  // any roster is loaded.
  if (!ParseCycles(line, &cycles)) return UsageError("--cycles takes a number from 1 to 1000000");
  env.CatchStopRequests();
  // The third argument is true only for auto. The callback's second value asks for the roster to
  // be saved, which a dry run declines.
  return RunRosterCommand(env, line, line.command->name == "auto", [&](CliSession& session, ScanResult scan) {
    // A preview changes nothing, in the roster files neither.
    return CommandOutcome{Act(env, line, session, scan, cycles), !line.Has("--dry-run")};
  });
}

}  // namespace rm::cli
