// The server scan: brings the player table in line with the character files in
// the account folders below AccountsRoot.
#ifndef ROSTERMILL_OPERATIONS_SERVER_SCAN_H_
#define ROSTERMILL_OPERATIONS_SERVER_SCAN_H_

#include "operations/roster_context.h"

namespace rm {

enum class ScanResult {
  kCompleted,  // every character file was read; missing and unseen players removed
  kAborted,    // ended at one of the scan's messages; the players are untouched
  kStopped,    // StopRequested ended it; no removals were made
  kBusy,       // (the command only) another long operation runs; nothing was done
};

// Walks AccountsRoot: account folders are its entries of size 0, character files
// the ".fl" entries of at least 2047 bytes inside them. Each character is parsed,
// its name made unique with the name index, and added to or refreshed in the
// roster. Hands one pending message to the window per non-empty account folder and
// per character file, and ends at once when StopRequested is set after it.
ScanResult ScanServer(RosterContext& context);

// The scan as the "Scan Player List On Server" button starts it: ignored while
// another scan, update run or automatic mode runs (it may be pressed through
// PumpMessages); otherwise a StopRequested left over from an earlier "Exit
// Automatic Mode" is cleared first.
ScanResult ScanServerCommand(RosterContext& context);

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_SERVER_SCAN_H_
