// What the main window's lists show of the roster, in the order a sorted list box
// shows it (the dialog layer's list order, platform/dialog/list_order.h).
#ifndef ROSTERMILL_OPERATIONS_ROSTER_LISTS_H_
#define ROSTERMILL_OPERATIONS_ROSTER_LISTS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/roster_store.h"

namespace rm {

// The order of a sorted list box: the dialog layer's ListOrderLess, so that the
// command line prints the lists as the main window shows them.
bool ListBoxLess(const std::string& a, const std::string& b);

// Indexes of the pending players of clan index clan, in list order (empty when
// clan is not below NumClans).
std::vector<uint32_t> AwaitingPlayers(const RosterStore& store, int clan);
// Indexes of the validated players of clan index clan, in list order.
std::vector<uint32_t> MemberPlayers(const RosterStore& store, int clan);
// Every player's server-list entry (marker + name), in list order.
std::vector<std::string> ServerListEntries(const RosterStore& store);
// The players in the order of their server-list entries.
std::vector<uint32_t> ServerListPlayers(const RosterStore& store);

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_ROSTER_LISTS_H_
