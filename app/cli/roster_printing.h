// How the command line shows the roster: the lists of the main window as text.
#ifndef ROSTERMILL_APP_CLI_ROSTER_PRINTING_H_
#define ROSTERMILL_APP_CLI_ROSTER_PRINTING_H_

#include <cstdint>

#include "core/roster_store.h"

namespace rm::cli {

void PrintFactions(const RosterStore& store);
void PrintClans(const RosterStore& store);
// The server list with its markers, in list order, then every clan's members and
// characters awaiting validation.
void PrintRoster(const RosterStore& store);
// The server list, and the members and characters awaiting validation of the
// current clan, as the main window shows them.
void PrintLists(const RosterStore& store);
// The information report of player p, with plain line ends.
void PrintReport(const RosterStore& store, uint32_t p);

}  // namespace rm::cli

#endif  // ROSTERMILL_APP_CLI_ROSTER_PRINTING_H_
