// The update run, which writes every player's clan standing into its save file,
// and the automatic mode, which repeats scan, membership, logging and update
// until it is told to stop.
#ifndef ROSTERMILL_OPERATIONS_PLAYER_UPDATE_H_
#define ROSTERMILL_OPERATIONS_PLAYER_UPDATE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "operations/roster_context.h"
#include "playerfiles/player_file_update.h"
#include "playerfiles/save_file_changes.h"

namespace rm {

// One save file that an update run did not write, and why.
struct FileNotUpdated {
  std::string path;
  UpdateResult result = UpdateResult::kNothingToDo;
  Status status;  // the operating system's reason, where there is one
};

// "<path>: not updated: <reason>", for the administrator.
std::string DescribeNotUpdated(const FileNotUpdated& file);

// Shown when an update or the automatic mode cannot start for want of factions.
std::string NoFactionsMessage(const RosterStore& store);

// A save file that an update rewrites (or, in a preview, would rewrite), and
// what changes in it.
struct PlannedFileChange {
  std::string name;  // the character's name in the roster
  std::string path;
  SaveFileChanges changes;
};

struct UpdateRunOptions {
  // A preview: the run goes through every player as a real one does but writes
  // nothing (no save file, no backup) and changes nothing in the roster.
  bool dry_run = false;
  // When not null, receives every file rewritten (or that would be) with its
  // changes, in roster order.
  std::vector<PlannedFileChange>* planned = nullptr;
};

struct UpdateSummary {
  bool ran = false;        // false: empty roster (or, for the command, another long operation runs)
  bool scan_incomplete = false;  // not run: the last scan did not complete
  bool no_factions = false;      // not run: no faction table, so no reputation lines to write
  uint32_t players = 0;          // players the run was to go through
  bool completed = false;  // false when StopRequested ended the run early
  uint32_t written = 0;    // in a preview: would be written
  uint32_t unchanged = 0;  // hold already what would be written: not rewritten
  uint32_t left_alone = 0;  // skipped for safety (see UpdatePlayerFile)
  uint32_t failed = 0;      // could not be written; the file is as it was
  std::vector<FileNotUpdated> not_updated;  // the files left alone or failed, in roster order
  std::string backup_folder;  // where the replaced versions were kept; empty: none
  Status backup_status;       // a manifest that could not be written
};

// What the status line says when an update has gone through every player:
// "Player Update Complete", with the count of the files that could not be
// written after it when there were any.
std::string UpdateCompleteStatus(const UpdateSummary& summary);

// The message that names the save files an update could not write, each with
// its reason (the first 20 of them, and how many more there were).
std::string FailedWritesMessage(const UpdateSummary& summary);

// "Updating player files, please wait..." on the status line, the lists rebuilt,
// then four waits of 50 ms for a window to show it.
void ShowUpdatingNotice(RosterContext& context);

// Rewrites the save file of every player in roster order, pausing
// PlayerDelayMs / 50 ms after each; StopRequested ends the run after the current
// player, and so does a console stop request (which it looks for between two
// files, without handing window messages on). Only files that the last scan met
// and that lie below AccountsRoot are written: nothing at all when that scan did
// not complete, nor when the faction table is empty (every file would lose its
// reputation lines), and no player whose line table belongs to another file than
// its recorded one. Every file not written is told to the window
// (ReportProblem) with its reason. Ends with UpdateCompleteStatus on the
// status line.
// Before the first file it replaces, the run starts a backup (update_backups.h)
// unless kept_backups is 0; a file that cannot be kept is not replaced. A file
// that holds already what would be written is not rewritten (kUnchanged).
UpdateSummary RunPlayerUpdate(RosterContext& context, const UpdateRunOptions& options = UpdateRunOptions());

// The update as its button starts it: ignored while another long operation runs;
// otherwise a leftover StopRequested is cleared first. Without factions it shows
// NoFactionsMessage and writes nothing.
UpdateSummary RunPlayerUpdateCommand(RosterContext& context, const UpdateRunOptions& options = UpdateRunOptions());

// The automatic mode: PlayerDelayMs 150, AutoValidate 1, idle priority, then
// cycles of scan, membership pass, logging, update and a pause of twenty 50 ms
// waits that hands messages to the window, until StopRequested is set. max_cycles
// (0: no limit) ends the mode after that many cycles, as if "Exit Automatic Mode"
// had been pressed at the end of the last one. Ignored (returning 0) while another
// long operation runs; without factions it shows NoFactionsMessage and runs no
// cycle. Returns the cycles begun.
uint32_t StartAutomaticMode(RosterContext& context, uint32_t max_cycles = 0);

// "Exit Automatic Mode": StopRequested set, AutoValidate 0, PlyrList.bin written,
// lists rebuilt. Returns whether PlyrList.bin was written.
bool ExitAutomaticMode(RosterContext& context);

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_PLAYER_UPDATE_H_
