/*
 * Drives the save-file update pass and the automatic mode. RunPlayerUpdate first checks its
 * preconditions (players, factions, a completed scan). It then classifies each player, hands only
 * writable files to UpdatePlayerFile, tallies the outcomes into an UpdateSummary and reports every
 * file not updated to the window. An UpdateBackup lives for the whole run: its Keep method is
 * passed to each file update, and a local finisher writes its manifest on every exit path.
 * StartAutomaticMode repeats ScanServer, MatchClans, LogPlayers and RunPlayerUpdate in cycles
 * under a LongOperationGuard. The message builders turn a summary into status-line and dialog
 * texts.
 */
#include "operations/player_update.h"

#include "operations/update_backups.h"

#include "core/startup_config.h"
#include "operations/clan_membership.h"
#include "operations/player_logging.h"
#include "operations/server_scan.h"
#include "playerfiles/account_folders.h"
#include "streams/flag_bits.h"

namespace rm {
namespace {

constexpr uint32_t kAutomaticDelayMs = 150;
constexpr uint32_t kNoticeWaits = 4;
constexpr uint32_t kPauseSteps = 20;
constexpr uint32_t kWaitMs = 50;

// Whether player i's save file may be written: the last scan met the character
// in its own file, and that file lies below the accounts folder. A path read
// from PlyrList.bin alone is never written to.
bool MayWriteSaveFile(const RosterStore& store, uint32_t i) {
  // All three must hold: the seen flag from the last scan, the file recorded as the character's
  // own, and a path inside AccountsRoot.
  return TestFlagBit(store.PlayerScanFlags[i], SeenInScan) && store.PlayerFileSeen[i] == SaveFileSeen::kInOwnFile &&
         IsPathBelowFolder(store.PlayerFile[i], store.AccountsRoot);
}

}  // namespace

std::string DescribeNotUpdated(const FileNotUpdated& file) {
  std::string text = file.path + ": not updated: " + DescribeUpdateResult(file.result);
  if (!file.status.ok()) {
    // The system's reason, without the path that the text already names.
    std::string reason = file.status.message();
    // With path "a.sav" and message "a.sav: access denied", the first 7 characters match "a.sav: "
    // and are erased, leaving "access denied". A message without that prefix is kept whole.
    if (reason.compare(0, file.path.size() + 2, file.path + ": ") == 0) reason.erase(0, file.path.size() + 2);
    text += " (" + reason + ")";
  }
  return text;
}

std::string NoFactionsMessage(const RosterStore& store) {
  return "No factions are loaded: " + std::string(kFactionsFileName) + " is missing or empty in " +
         store.ProgramFolder + ". An update would take every reputation line out of the save files, so none is made.";
}

std::string UpdateCompleteStatus(const UpdateSummary& summary) {
  if (summary.failed == 0) return "Player Update Complete";
  return "Player Update Complete: " + std::to_string(summary.failed) + " save file" +
         (summary.failed == 1 ? "" : "s") + " could not be written";
}

std::string FailedWritesMessage(const UpdateSummary& summary) {
  constexpr std::size_t kNamed = 20;
  std::string text = std::to_string(summary.failed) + (summary.failed == 1 ? " save file" : " save files") +
                     " could not be written; each is as it was before the update:\n";
  std::size_t named = 0;
  for (const FileNotUpdated& file : summary.not_updated) {
    if (file.result != UpdateResult::kWriteFailed) continue;
    // Only kWriteFailed entries are counted here. The 21st one stops the list, so 25 failures name
    // 20 files and end with "... and 5 more".
    if (named++ == kNamed) {
      text += "... and " + std::to_string(summary.failed - kNamed) + " more\n";
      break;
    }
    text += DescribeNotUpdated(file) + "\n";
  }
  return text;
}

void ShowUpdatingNotice(RosterContext& context) {
  context.window.ShowStatus("Updating player files, please wait...");
  context.window.RefreshLists();
  // The four waits total 200 ms and happen only when the window reports that it needs time to
  // paint the status.
  if (!context.window.NeedsTimeToShowStatus()) return;
  for (uint32_t i = 0; i < kNoticeWaits; ++i) context.env.SleepMs(kWaitMs);
}

UpdateSummary RunPlayerUpdate(RosterContext& context, const UpdateRunOptions& options) {
  UpdateSummary summary;
  RosterStore& store = context.store;
  // Integer division, as in LogPlayers: 150 becomes a 3 ms sleep per player.
  const uint32_t pause = store.PlayerDelayMs / 50;
  const uint32_t n = store.NumPlayers;
  if (n == 0) return summary;
  // players is set before the faction and scan checks, so a run refused for those reasons still
  // reports the roster size, with ran left false.
  summary.players = n;
  if (store.NumFactions == 0) {
    summary.no_factions = true;
    return summary;
  }
  if (!store.ScanCompleted) {
    summary.scan_incomplete = true;
    return summary;
  }
  summary.ran = true;
  ShowUpdatingNotice(context);
  UpdateBackup backup(context);
  UpdateFileOptions file_options;
  file_options.dry_run = options.dry_run;
  // Backups are kept only for real runs with kept_backups nonzero. A dry run passes no keep
  // function, so nothing is copied.
  if (!options.dry_run && context.kept_backups != 0) {
    file_options.keep_old_version = [&backup](const std::string& path, std::string_view old_bytes,
                                              std::string_view new_bytes) {
      return backup.Keep(path, old_bytes, new_bytes);
    };
  }
  // The backup's manifest is written however the run ends.
  struct BackupFinisher {
    UpdateBackup& backup;
    UpdateSummary& summary;
    // The finisher is declared after backup, so it is destroyed first, and Finish runs while the
    // backup object still exists, on the early stop return as well as at the end.
    ~BackupFinisher() {
      summary.backup_status = backup.Finish();
      summary.backup_folder = backup.KeptAny() ? backup.RunFolder() : std::string();
    }
  } finisher{backup, summary};
  for (uint32_t i = 0; i < n && i < store.NumPlayers; ++i) {
    UpdateOutcome outcome;
    SaveFileChanges changes;
    // A fresh SaveFileChanges is used for each player, and changes are recorded only when the
    // caller asked for a plan.
    file_options.changes = options.planned != nullptr ? &changes : nullptr;
    // The other-file and unreadable cases are tested before MayWriteSaveFile, so they carry their
    // own reason instead of falling under kNotMetByScan.
    if (store.PlayerFileSeen[i] == SaveFileSeen::kInOtherFile) {
      outcome.result = UpdateResult::kOtherCharacter;
    } else if (store.PlayerFileSeen[i] == SaveFileSeen::kUnreadable) {
      outcome.result = UpdateResult::kUnreadable;
    } else if (!MayWriteSaveFile(store, i)) {
      outcome.result = UpdateResult::kNotMetByScan;
    } else {
      outcome = UpdatePlayerFile(store, context.io, context.helpers, store.PlayerFile[i], i, file_options);
    }
    if (outcome.result == UpdateResult::kWritten && options.planned != nullptr) {
      options.planned->push_back(PlannedFileChange{store.PlayerName[i], store.PlayerFile[i], std::move(changes)});
    }
    // A kept file whose replacement failed is as it was: no backup of it.
    if (outcome.result == UpdateResult::kWriteFailed) backup.Forget(store.PlayerFile[i]);
    // kNothingToDo is counted in no tally and, by the test below, is not reported either.
    switch (outcome.result) {
      case UpdateResult::kWritten: ++summary.written; break;
      case UpdateResult::kUnchanged: ++summary.unchanged; break;
      case UpdateResult::kNothingToDo: break;
      case UpdateResult::kWriteFailed:
        ++summary.failed;
        ++context.failed_writes;
        break;
      case UpdateResult::kUnknownClan:
      case UpdateResult::kIncompleteTable:
      case UpdateResult::kUnreadable:
      case UpdateResult::kChangedSinceScan:
      case UpdateResult::kOtherCharacter:
      case UpdateResult::kNoHouseLine:
      case UpdateResult::kNotMetByScan: ++summary.left_alone; break;
    }
    // Every left-alone or failed file is recorded in roster order and shown to the window as it
    // happens, not only at the end.
    if (outcome.result != UpdateResult::kWritten && outcome.result != UpdateResult::kNothingToDo &&
        outcome.result != UpdateResult::kUnchanged) {
      summary.not_updated.push_back(FileNotUpdated{store.PlayerFile[i], outcome.result, outcome.status});
      context.window.ReportProblem(DescribeNotUpdated(summary.not_updated.back()));
    }
    if (pause != 0) context.env.SleepMs(pause);
    if (context.env.StopSignalReceived() != StopSignal::kNone) store.StopRequested = true;
    // A stop returns before completed is set and before the completion status is shown.
    if (store.StopRequested) return summary;
  }
  summary.completed = true;
  context.window.ShowStatus(UpdateCompleteStatus(summary));
  return summary;
}

UpdateSummary RunPlayerUpdateCommand(RosterContext& context, const UpdateRunOptions& options) {
  LongOperationGuard guard(context);
  // When another long operation holds the guard, a default summary comes back with ran false.
  if (!guard.Acquired()) return UpdateSummary{};
  // A StopRequested left over from an earlier stop would otherwise end this run after its first
  // player.
  context.store.StopRequested = false;
  UpdateSummary summary = RunPlayerUpdate(context, options);
  if (summary.no_factions) context.env.ShowMessage(NoFactionsMessage(context.store));
  return summary;
}

uint32_t StartAutomaticMode(RosterContext& context, uint32_t max_cycles) {
  LongOperationGuard guard(context);
  if (!guard.Acquired()) return 0;
  RosterStore& store = context.store;
  if (store.NumFactions == 0) {
    context.env.ShowMessage(NoFactionsMessage(store));
    return 0;
  }
  store.StopRequested = false;
  // These settings are restored at the end, except AutoValidate, which stays 1 until
  // ExitAutomaticMode sets it to 0.
  store.PlayerDelayMs = kAutomaticDelayMs;
  store.AutoValidate = 1;
  context.env.SetProcessPriority(ProcessPriority::kIdle);
  uint32_t cycles = 0;
  // StopRequested is checked after each stage, so a stop ends the cycle at the next stage boundary
  // rather than only at the pause.
  while (!store.StopRequested) {
    ++cycles;
    ScanServer(context);
    if (store.StopRequested) break;
    MatchClans(store);
    context.window.RefreshLists();
    if (store.StopRequested) break;
    LogPlayers(context);
    // The update's result is ignored here: a cycle whose scan did not complete simply writes
    // nothing and moves on to the pause.
    RunPlayerUpdate(context);
    if (store.StopRequested) break;
    // The limit is checked after the update and before the pause, so the last cycle ends without
    // waiting.
    if (max_cycles != 0 && cycles >= max_cycles) break;
    // Up to twenty 50 ms waits, one second in all. PumpMessages lets the window deliver clicks,
    // such as Exit Automatic Mode, which set StopRequested between the waits.
    for (uint32_t step = 0; step < kPauseSteps; ++step) {
      context.window.PumpMessages();
      if (store.StopRequested) break;
      context.env.SleepMs(kWaitMs);
    }
  }
  context.env.SetProcessPriority(ProcessPriority::kNormal);
  store.PlayerDelayMs = 0;
  return cycles;
}

bool ExitAutomaticMode(RosterContext& context) {
  // Setting StopRequested makes a running automatic loop leave at its next check.
  context.store.StopRequested = true;
  context.store.AutoValidate = 0;
  bool saved = context.helpers.SavePlayerList();
  // A failed save is counted and reported only when there are players, so an empty roster's false
  // return is not reported as a problem.
  if (!saved && context.store.NumPlayers != 0) {
    ++context.failed_writes;
    context.window.ReportProblem(context.io.LastStatus().message());
  }
  context.window.RefreshLists();
  return saved;
}

}  // namespace rm
