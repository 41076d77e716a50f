#include "operations/player_update.h"

#include "operations/clan_membership.h"
#include "operations/player_logging.h"
#include "operations/server_scan.h"
#include "playerfiles/account_folders.h"
#include "playerfiles/player_file_update.h"
#include "streams/flag_bits.h"

namespace rm {
namespace {

constexpr uint32_t kAutomaticDelayMs = 150;
constexpr uint32_t kNoticeWaits = 4;
constexpr uint32_t kPauseSteps = 20;
constexpr uint32_t kWaitMs = 50;

// Whether player i's save file may be written: the last scan met the character
// in its recorded file, and that file lies below the accounts folder. A path
// read from PlyrList.bin alone is never written to.
bool MayWriteSaveFile(const RosterStore& store, uint32_t i) {
  return TestFlagBit(store.PlayerScanFlags[i], SeenInScan) && !store.PlayerPathMismatch[i] &&
         IsPathBelowFolder(store.PlayerFile[i], store.AccountsRoot);
}

}  // namespace

void ShowUpdatingNotice(RosterContext& context) {
  context.window.ShowStatus("Updating player files, please wait...");
  context.window.RefreshLists();
  for (uint32_t i = 0; i < kNoticeWaits; ++i) context.env.SleepMs(kWaitMs);
}

UpdateSummary RunPlayerUpdate(RosterContext& context) {
  UpdateSummary summary;
  RosterStore& store = context.store;
  const uint32_t pause = store.PlayerDelayMs / 50;
  const uint32_t n = store.NumPlayers;
  if (n == 0) return summary;
  if (!store.ScanCompleted) {
    summary.scan_incomplete = true;
    return summary;
  }
  summary.ran = true;
  ShowUpdatingNotice(context);
  for (uint32_t i = 0; i < n && i < store.NumPlayers; ++i) {
    if (!MayWriteSaveFile(store, i)) {
      ++summary.left_alone;
    } else {
      switch (UpdatePlayerFile(store, context.io, context.helpers, store.PlayerFile[i], i)) {
        case UpdateResult::kWritten: ++summary.written; break;
        case UpdateResult::kWriteFailed: ++summary.failed; break;
        case UpdateResult::kLeftAlone: ++summary.left_alone; break;
        case UpdateResult::kNothingToDo: break;
      }
    }
    if (pause != 0) context.env.SleepMs(pause);
    if (store.StopRequested) return summary;
  }
  summary.completed = true;
  context.window.ShowStatus("Player Update Complete");
  return summary;
}

UpdateSummary RunPlayerUpdateCommand(RosterContext& context) {
  LongOperationGuard guard(context);
  if (!guard.Acquired()) return UpdateSummary{};
  context.store.StopRequested = false;
  return RunPlayerUpdate(context);
}

uint32_t StartAutomaticMode(RosterContext& context, uint32_t max_cycles) {
  LongOperationGuard guard(context);
  if (!guard.Acquired()) return 0;
  RosterStore& store = context.store;
  store.StopRequested = false;
  store.PlayerDelayMs = kAutomaticDelayMs;
  store.AutoValidate = 1;
  context.env.SetProcessPriority(ProcessPriority::kIdle);
  uint32_t cycles = 0;
  while (!store.StopRequested) {
    ++cycles;
    ScanServer(context);
    if (store.StopRequested) break;
    MatchClans(store);
    context.window.RefreshLists();
    if (store.StopRequested) break;
    LogPlayers(context);
    RunPlayerUpdate(context);
    if (store.StopRequested) break;
    if (max_cycles != 0 && cycles >= max_cycles) break;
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
  context.store.StopRequested = true;
  context.store.AutoValidate = 0;
  bool saved = context.helpers.SavePlayerList();
  context.window.RefreshLists();
  return saved;
}

}  // namespace rm
