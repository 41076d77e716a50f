#include "operations/program_startup.h"

#include "core/startup_config.h"
#include "operations/clan_membership.h"
#include "playerfiles/character_lines.h"

namespace rm {

void LoadRosterAtStartup(RosterContext& context) {
  if (LoadStartupTables(context.store, context.io, context.helpers)) context.helpers.RemoveMissingPlayers();
}

ScanResult RunInitialSequence(RosterContext& context, bool window_shown) {
  RosterStore& store = context.store;
  store.PlayerDelayMs = 0;
  store.StopRequested = false;
  store.WindowShown = window_shown;
  store.AutoValidate = 0;
  store.CurrentClan = 0;
  store.SelectedEntry = 0;
  ScanResult result;
  {
    LongOperationGuard guard(context);
    result = ScanServer(context);
  }
  // The players of PlyrList.bin get their save files' lines at start-up; the
  // scan has just read those of every player it met, so only the others are read
  // here, and each file is read once.
  ParsePlayerListFiles(store, context.io, PlayerListParse::kOnlyPlayersNotSeenInScan);
  MatchClans(store);
  context.window.RefreshLists();
  return result;
}

bool SaveRosterOnClose(RosterContext& context) {
  RosterStore& store = context.store;
  store.StopRequested = true;
  store.AutoValidate = 0;
  bool ok = true;
  if (store.NumClans != 0 && !context.helpers.SaveClanList()) ok = false;
  if (store.NumPlayers != 0 && !context.helpers.SavePlayerList()) ok = false;
  return ok;
}

}  // namespace rm
