/*
 * Per-player slot operations over the parallel player arrays. InitPlayerSlot resets the slot
 * before writing, so nothing of an earlier occupant survives. ResetPlayerSlot sets every field
 * back to its empty value. MovePlayerSlot swaps every field, which lets RemovePlayerAt carry a
 * player to the end of the table.
 */
#include "core/roster_store.h"

#include <utility>

namespace rm {

std::unique_ptr<RosterStore> MakeRosterStore() { return std::make_unique<RosterStore>(); }

void RosterStore::InitPlayerSlot(uint32_t p, const std::string& name, const std::string& file,
                                 const std::string& clan, uint32_t status) {
  ResetPlayerSlot(p);
  PlayerName[p] = name;
  PlayerFile[p] = file;
  PlayerClan[p] = clan;
  PlayerStatus[p] = status;
}

void RosterStore::ResetPlayerSlot(uint32_t p) {
  PlayerName[p].clear();
  PlayerFile[p].clear();
  PlayerClan[p].clear();
  PlayerStatus[p] = StatusUnassigned;
  PlayerScanFlags[p] = 0;
  Lines[p].Release();
  PlayerFileRead[p] = ParsedFileInfo();
  PlayerFileSeen[p] = SaveFileSeen::kNotMet;
}

void RosterStore::MovePlayerSlot(uint32_t from, uint32_t to) {
  PlayerName[to].swap(PlayerName[from]);
  PlayerFile[to].swap(PlayerFile[from]);
  PlayerClan[to].swap(PlayerClan[from]);
  std::swap(PlayerStatus[to], PlayerStatus[from]);
  std::swap(PlayerScanFlags[to], PlayerScanFlags[from]);
  // Each field is swapped rather than copied, so strings and line tables are exchanged without
  // duplicating their contents.
  Lines[to].Swap(Lines[from]);
  std::swap(PlayerFileRead[to], PlayerFileRead[from]);
  std::swap(PlayerFileSeen[to], PlayerFileSeen[from]);
}

}  // namespace rm
