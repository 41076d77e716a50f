// The program's start and end around its window: loading the roster at start-up,
// the window's initial sequence, and saving both roster files when it closes.
// The main window and the command-line program share them.
#ifndef ROSTERMILL_OPERATIONS_PROGRAM_STARTUP_H_
#define ROSTERMILL_OPERATIONS_PROGRAM_STARTUP_H_

#include "operations/roster_context.h"
#include "operations/server_scan.h"

namespace rm {

// Factions, ClanList.bin or the base clans, PlyrList.bin, then the players whose
// save file is gone removed. ProgramFolder must be set. The players' save files
// are parsed by RunInitialSequence, which the program runs next.
void LoadRosterAtStartup(RosterContext& context);

// The window's initial sequence: run settings reset (PlayerDelayMs 0,
// StopRequested false, WindowShown as given, AutoValidate 0, CurrentClan 0,
// SelectedEntry 0), the scan, the save files of the players the scan did not
// meet parsed into their line tables (those it met it has just parsed), then the
// membership pass and RefreshLists.
ScanResult RunInitialSequence(RosterContext& context, bool window_shown);

// What closing the window does: StopRequested set, AutoValidate 0, then
// ClanList.bin and PlyrList.bin written. Returns false when a roster file that
// should have been written could not be.
bool SaveRosterOnClose(RosterContext& context);

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_PROGRAM_STARTUP_H_
