#include "playerfiles/player_file_update.h"

#include <string_view>

#include "playerfiles/character_lines.h"
#include "playerfiles/save_file_io.h"
#include "streams/text_numbers.h"

namespace rm {
namespace {

// A player who awaits validation is written with the standing of the default
// clan, and keeps that clan in the roster.
void ResetPendingClan(RosterStore& store, uint32_t slot) {
  if (store.PlayerStatus[slot] == StatusPending) store.PlayerClan[slot] = store.DefaultClanName;
}

bool HasHouseLine(const LineTable& lines) {
  for (uint32_t i = 0; i < lines.Count(); ++i) {
    if (lines.Kind(i) == LineHouse) return true;
  }
  return false;
}

// The lines to rewrite the file from: the slot's line table while the file on
// disk still holds the bytes it was parsed from; otherwise the file's fresh lines
// (in *fresh) when it still carries the same name. Null when the file must be
// left alone: it cannot be read, is no longer a character file, is too long for
// a line table, or now belongs to another character.
const LineTable* CurrentLines(RosterStore& store, ZTFileIO& io, const std::string& path, uint32_t slot,
                              LineTable* fresh, FileIdentity* identity) {
  if (!LoadFile(io, path).ok()) return nullptr;
  *identity = io.LoadIdentity();
  const std::string& data = io.LoadData();
  if (data.size() == store.PlayerFileLength[slot] && HashFileBytes(data) == store.PlayerFileHash[slot]) {
    return &store.Lines[slot];
  }
  std::string name;
  bool incomplete = false;
  if (!ParseCharacterBytes(data, *fresh, &name, &incomplete) || incomplete) return nullptr;
  if (name.empty() || name != NameOfLines(store.Lines[slot])) return nullptr;
  return fresh;
}

// Fills io's output line list: the lines as read, with the old "house = " and
// "rep_group =" lines replaced by the clan's block at the first "house = " line.
void BuildUpdatedLines(RosterStore& store, ZTFileIO& io, const QUIL_HelperFuncs& helpers, uint32_t slot,
                       uint32_t clan, const LineTable& lines) {
  io.ClearOutputLines();
  bool houses_written = false;
  for (uint32_t i = 0; i < lines.Count(); ++i) {
    const int kind = lines.Kind(i);
    if (kind == LineRepGroup) continue;
    if (kind != LineHouse) {
      io.AddOutputLine(std::string(lines.Text(i)));
      continue;
    }
    if (houses_written) continue;
    houses_written = true;
    AddHouseLines(store, io, helpers, slot);
    io.AddOutputLine("rep_group = " + store.ClanMainFaction[clan]);
  }
}

}  // namespace

void AddHouseLines(RosterStore& store, ZTFileIO& io, const QUIL_HelperFuncs& helpers, uint32_t slot) {
  if (slot >= kMaxPlayers) return;
  ResetPendingClan(store, slot);
  const uint32_t clan = helpers.FindClan(store.PlayerClan[slot]);
  if (clan == NotFound) return;
  for (uint32_t f = 0; f < store.NumFactions && f < kMaxFactions; ++f) {
    io.AddOutputLine("house = " + FormatFixed6(store.ClanRep[clan][f]) + ", " + store.FactionNick[f]);
  }
}

UpdateResult UpdatePlayerFile(RosterStore& store, ZTFileIO& io, const QUIL_HelperFuncs& helpers,
                              const std::string& path, uint32_t slot) {
  if (path.empty() || slot >= store.NumPlayers || slot >= kMaxPlayers || store.Lines[slot].Empty()) {
    return UpdateResult::kNothingToDo;
  }
  io.ClearOutputLines();
  ResetPendingClan(store, slot);
  const uint32_t clan = helpers.FindClan(store.PlayerClan[slot]);
  if (clan == NotFound || store.PlayerIncomplete[slot]) return UpdateResult::kLeftAlone;

  LineTable fresh;
  // The file just read is the one that is replaced: no other file put in its
  // place since, and never one reached through a link.
  FileIdentity identity;
  const LineTable* lines = CurrentLines(store, io, path, slot, &fresh, &identity);
  if (lines == nullptr || !HasHouseLine(*lines)) return UpdateResult::kLeftAlone;

  BuildUpdatedLines(store, io, helpers, slot, clan, *lines);
  uint64_t written_hash = 0;
  if (!SaveScrambledFile(io, path, identity, &written_hash).ok()) return UpdateResult::kWriteFailed;
  // The line table now stands for the file just written: updating again from it
  // gives the same file, so the next update need not read the file's lines anew.
  if (lines == &fresh) store.Lines[slot].Swap(fresh);
  store.PlayerFileLength[slot] = io.Length();
  store.PlayerFileHash[slot] = written_hash;
  store.PlayerFileIdentity[slot] = FileIdentity();  // a new file now, not yet read
  return UpdateResult::kWritten;
}

}  // namespace rm
