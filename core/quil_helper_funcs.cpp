/*
 * Looks up and removes entries in the shared roster tables. Each lookup returns the index of the
 * first exact match among a table's leading entries, or NotFound. Each removal shifts the later
 * players down one slot through MovePlayerSlot, then resets the freed last slot, so the remaining
 * players keep their order. Bulk removals first collect the indexes in ascending order, then
 * remove them from the highest down.
 */
#include "core/quil_helper_funcs.h"

#include <utility>

#include "streams/flag_bits.h"

namespace rm {
namespace {

template <typename Array>
uint32_t FindFirst(const Array& names, uint32_t count, const std::string& name) {
  // The array size also bounds the loop, so a count above capacity cannot index past the array.
  for (uint32_t i = 0; i < count && i < names.size(); ++i) {
    if (names[i] == name) return i;
  }
  return NotFound;
}

}  // namespace

uint32_t QUIL_HelperFuncs::FindClan(const std::string& name) const {
  return FindFirst(store_.ClanName, store_.NumClans, name);
}

uint32_t QUIL_HelperFuncs::FindFactionByNick(const std::string& nick) const {
  return FindFirst(store_.FactionNick, store_.NumFactions, nick);
}

uint32_t QUIL_HelperFuncs::FindFactionByName(const std::string& name) const {
  return FindFirst(store_.FactionName, store_.NumFactions, name);
}

std::string QUIL_HelperFuncs::FactionNameOf(const std::string& nick) const {
  uint32_t f = FindFactionByNick(nick);
  return f == NotFound ? std::string() : store_.FactionName[f];
}

uint32_t QUIL_HelperFuncs::FindPlayer(const std::string& name) const {
  return FindFirst(store_.PlayerName, store_.NumPlayers, name);
}

void QUIL_HelperFuncs::RemovePlayer(const std::string& name) {
  uint32_t p = FindPlayer(name);
  if (p != NotFound) RemovePlayerAt(p);
}

void QUIL_HelperFuncs::RemovePlayerAt(uint32_t p) {
  RosterStore& s = store_;
  if (s.NumPlayers == 0 || p >= s.NumPlayers) return;
  // Swaps carry the removed player up to the last used slot: removing p=1 from A B C D gives A C B
  // D, then A C D B.
  for (uint32_t k = p; k + 1 < s.NumPlayers; ++k) s.MovePlayerSlot(k + 1, k);
  --s.NumPlayers;
  // The vacated slot now holds the removed player: give its memory back.
  s.ResetPlayerSlot(s.NumPlayers);
}

void QUIL_HelperFuncs::RemovePlayersAt(const std::vector<uint32_t>& indexes) {
  // From the highest index down, so that each removal leaves the lower indexes
  // still to be removed where they were collected.
  for (auto it = indexes.rbegin(); it != indexes.rend(); ++it) RemovePlayerAt(*it);
}

void QUIL_HelperFuncs::RemoveUnseenPlayers() {
  std::vector<uint32_t> unseen;
  for (uint32_t p = 0; p < store_.NumPlayers; ++p) {
    // Slots with an empty name are never collected, whatever their scan bit.
    if (!store_.PlayerName[p].empty() && !TestFlagBit(store_.PlayerScanFlags[p], SeenInScan)) unseen.push_back(p);
  }
  // The loop collects indexes in ascending order, as RemovePlayersAt expects.
  RemovePlayersAt(unseen);
}

void QUIL_HelperFuncs::RemoveMissingPlayers(MissingFileCheck check) {
  std::vector<uint32_t> missing;
  for (uint32_t p = 0; p < store_.NumPlayers; ++p) {
    // A player whose file the scan has just read keeps its slot without a file check.
    if (check == MissingFileCheck::kSkipFilesJustRead && store_.PlayerFileSeen[p] == SaveFileSeen::kInOwnFile) {
      continue;
    }
    if (!store_.PlayerFile[p].empty() && !store_.PlayerName[p].empty() && !io_.FileExists(store_.PlayerFile[p])) {
      missing.push_back(p);
    }
  }
  RemovePlayersAt(missing);
}

}  // namespace rm
