// The player information report: every line of a character file followed by the
// total value of its credits and of four valuable cargo kinds.
#ifndef ROSTERMILL_PLAYERFILES_PLAYER_REPORT_H_
#define ROSTERMILL_PLAYERFILES_PLAYER_REPORT_H_

#include <cstdint>
#include <string>

#include "core/roster_store.h"

namespace rm {

// The report text of player slot: each line of its line table followed by "\r\n",
// then "\r\nTotal Assets = %f\r\n".
std::string BuildPlayerReport(const RosterStore& store, uint32_t slot);

// The total of the report: the credits and the valuable cargo of player slot.
double PlayerTotalAssets(const RosterStore& store, uint32_t slot);

}  // namespace rm

#endif  // ROSTERMILL_PLAYERFILES_PLAYER_REPORT_H_
