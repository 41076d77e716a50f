// The program's start and end around its window: loading the roster at start-up,
// the window's initial sequence, and saving both roster files when it closes.
// The main window and the command-line program share them.
#ifndef ROSTERMILL_OPERATIONS_PROGRAM_STARTUP_H_
#define ROSTERMILL_OPERATIONS_PROGRAM_STARTUP_H_

#include <memory>
#include <string>

#include "operations/roster_context.h"
#include "operations/server_scan.h"

namespace rm {

// The file in the program folder that one running program holds locked.
inline constexpr char kLockFileName[] = "rostermill.lock";

// Takes the lock on the program folder (kLockFileName) for the whole run, so that
// two programs never write each other's roster files. Fails (kBusy) when another
// program holds it, with a message for the administrator.
Status LockProgramFolder(RosterContext& context, std::unique_ptr<FileLock>* lock);

// Removes from folder the temporary files that a replacement left when its
// program was killed half way (their names are the program's own).
void RemoveLeftoverTemporaryFiles(Env& env, const std::string& folder);

// Factions, ClanList.bin or the base clans, PlyrList.bin, then the players whose
// save file is gone removed. ProgramFolder must be set. The players' save files
// are parsed by RunInitialSequence, which the program runs next. A roster file
// that did not read cleanly is read as far as it goes, kept beside itself as
// "<name>.damaged", and shown in a message. Fails, before anything was written,
// when a roster file exists but cannot be read at all (the wrong user, for
// one): the program must not run on and replace it.
Status LoadRosterAtStartup(RosterContext& context);

// LockProgramFolder, RemoveLeftoverTemporaryFiles of the program folder and
// LoadRosterAtStartup: everything before the window opens, once the folders are
// known (for a run that writes nothing, only the last). When it fails, the
// caller ends the program; nothing has been written.
Status OpenProgramFolder(RosterContext& context, std::unique_ptr<FileLock>* lock);

// The window's initial sequence: run settings reset (PlayerDelayMs 0,
// StopRequested false, WindowShown as given, AutoValidate 0, CurrentClan 0,
// SelectedEntry 0), the scan, the save files of the players the scan did not
// meet parsed into their line tables (those it met it has just parsed), then the
// membership pass and RefreshLists.
ScanResult RunInitialSequence(RosterContext& context, bool window_shown);

// What closing the window does: StopRequested set, AutoValidate 0, then
// ClanList.bin and PlyrList.bin written. Fails, with the first reason, when a
// roster file that should have been written could not be.
Status SaveRosterOnClose(RosterContext& context);

// The message for a roster that could not be saved when the window closed.
std::string RosterNotSavedMessage(const Status& failure);

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_PROGRAM_STARTUP_H_
