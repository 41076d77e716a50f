/*
 * Builds the index lists that the main window and the command line show: one clan's players with a
 * given status, and every player's server-list entry. Each list is sorted with ListBoxLess, and
 * stable_sort keeps equal entries in roster index order, so both places show the same sequence.
 */
#include "operations/roster_lists.h"

#include <algorithm>

#include "operations/clan_membership.h"
#include "platform/dialog/list_order.h"

namespace rm {
namespace {

// A player belongs to the clan when PlayerClan holds the clan's name, not its index. A negative
// clan index, or one at or past NumClans, returns an empty list before ClanName is read.
std::vector<uint32_t> ClanPlayers(const RosterStore& store, int clan_index, uint32_t status) {
  std::vector<uint32_t> players;
  if (clan_index < 0 || static_cast<uint32_t>(clan_index) >= store.NumClans) return players;
  const std::string& clan = store.ClanName[clan_index];
  for (uint32_t p = 0; p < store.NumPlayers; ++p) {
    if (store.PlayerClan[p] == clan && store.PlayerStatus[p] == status) players.push_back(p);
  }
  std::stable_sort(players.begin(), players.end(), [&store](uint32_t a, uint32_t b) {
    return ListBoxLess(store.PlayerName[a], store.PlayerName[b]);
  });
  return players;
}

}  // namespace

bool ListBoxLess(const std::string& a, const std::string& b) { return ListOrderLess(a, b); }

std::vector<uint32_t> AwaitingPlayers(const RosterStore& store, int clan) {
  return ClanPlayers(store, clan, StatusPending);
}

std::vector<uint32_t> MemberPlayers(const RosterStore& store, int clan) {
  return ClanPlayers(store, clan, StatusValidated);
}

std::vector<uint32_t> ServerListPlayers(const RosterStore& store) {
  std::vector<std::string> entries;
  std::vector<uint32_t> players;
  // entries[p] is filled for every p in index order, so the comparator can index entries by player
  // index.
  for (uint32_t p = 0; p < store.NumPlayers; ++p) {
    entries.push_back(PlayerMarker(store, p) + store.PlayerName[p]);
    players.push_back(p);
  }
  std::stable_sort(players.begin(), players.end(),
                   [&entries](uint32_t a, uint32_t b) { return ListBoxLess(entries[a], entries[b]); });
  return players;
}

// Rebuilds each entry string from the sorted indexes rather than sorting a second copy, so the
// text and its order come from one sort.
std::vector<std::string> ServerListEntries(const RosterStore& store) {
  std::vector<std::string> entries;
  for (uint32_t p : ServerListPlayers(store)) entries.push_back(PlayerMarker(store, p) + store.PlayerName[p]);
  return entries;
}

}  // namespace rm
