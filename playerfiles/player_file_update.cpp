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

// The file as it is on disk now: the identity of the file to replace when it
// still holds the content the slot's line table was parsed from. A file that
// changed since (the game server may be half way through writing it) is left
// alone in this run, with the reason in *outcome; the next scan reads it anew.
bool FileUnchangedSinceParsed(const RosterStore& store, ZTFileIO& io, const std::string& path, uint32_t slot,
                              FileIdentity* identity, ByteBuffer* content, UpdateOutcome* outcome) {
  ParsedFileInfo file;
  Status read = ReadSaveFile(io, path, content, &file);
  if (!read.ok()) {
    *outcome = UpdateOutcome{UpdateResult::kUnreadable, read};
    return false;
  }
  const ParsedFileInfo& parsed = store.PlayerFileRead[slot];
  if (file.length != parsed.length || file.hash != parsed.hash) {
    *outcome = UpdateOutcome{UpdateResult::kChangedSinceScan, Status()};
    return false;
  }
  *identity = file.identity;
  return true;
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
      io.AddOutputLine(lines.Text(i));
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

const char* DescribeUpdateResult(UpdateResult result) {
  switch (result) {
    case UpdateResult::kWritten: return "written";
    case UpdateResult::kNothingToDo: return "nothing to write";
    case UpdateResult::kUnknownClan: return "its clan is not in the clan table";
    case UpdateResult::kIncompleteTable: return "it has more than 30000 lines";
    case UpdateResult::kUnreadable: return "it cannot be read";
    case UpdateResult::kChangedSinceScan: return "it changed on disk since the scan";
    case UpdateResult::kOtherCharacter: return "the scan met this character in another file";
    case UpdateResult::kNoHouseLine: return "it has no \"house = \" line";
    case UpdateResult::kNotMetByScan: return "the last scan did not meet it below the accounts folder";
    case UpdateResult::kWriteFailed: return "it could not be written";
    case UpdateResult::kUnchanged: return "it holds already what the update would write";
  }
  return "unknown";
}

UpdateOutcome UpdatePlayerFile(RosterStore& store, ZTFileIO& io, const QUIL_HelperFuncs& helpers,
                               const std::string& path, uint32_t slot, const UpdateFileOptions& options) {
  if (path.empty() || slot >= store.NumPlayers || slot >= kMaxPlayers || store.Lines[slot].Empty()) {
    return UpdateOutcome{UpdateResult::kNothingToDo, Status()};
  }
  io.ClearOutputLines();
  // A preview changes nothing in the roster either: the pending player's clan
  // is put back however the preview ends.
  struct ClanKeeper {
    std::string* clan;
    std::string before;
    ~ClanKeeper() {
      if (clan != nullptr) *clan = before;
    }
  } keeper{options.dry_run ? &store.PlayerClan[slot] : nullptr, store.PlayerClan[slot]};
  ResetPendingClan(store, slot);
  const uint32_t clan = helpers.FindClan(store.PlayerClan[slot]);
  if (clan == NotFound) return UpdateOutcome{UpdateResult::kUnknownClan, Status()};
  if (store.PlayerFileRead[slot].incomplete) return UpdateOutcome{UpdateResult::kIncompleteTable, Status()};

  const LineTable& lines = store.Lines[slot];
  if (!HasHouseLine(lines)) return UpdateOutcome{UpdateResult::kNoHouseLine, Status()};
  UpdateOutcome outcome;
  FileIdentity identity;
  ByteBuffer content;
  if (!FileUnchangedSinceParsed(store, io, path, slot, &identity, &content, &outcome)) return outcome;

  BuildUpdatedLines(store, io, helpers, slot, clan, lines);
  const std::string bytes = ScrambledFileBytes(io);
  const std::string_view old_bytes(content.data(), content.size());
  // A file that holds this already is not touched: a quiet server is read, not
  // written.
  if (old_bytes == bytes) return UpdateOutcome{UpdateResult::kUnchanged, Status()};
  if (options.changes != nullptr) {
    std::vector<std::string> old_lines;
    ForEachCharacterLine(old_bytes, [&old_lines](std::string_view line) { old_lines.emplace_back(line); });
    const auto new_lines = io.OutputLines();
    *options.changes = CompareSaveFileLines(old_lines, std::vector<std::string>(new_lines.begin(), new_lines.end()));
  }
  if (options.dry_run) return UpdateOutcome{UpdateResult::kWritten, Status()};
  if (options.keep_old_version) {
    Status kept = options.keep_old_version(path, old_bytes, bytes);
    if (!kept.ok()) return UpdateOutcome{UpdateResult::kWriteFailed, kept};
  }
  // The file just read is the one that is replaced: no other file put in its
  // place since, and never one reached through a link.
  Status written = SaveScrambledBytes(io, path, bytes, identity);
  if (!written.ok()) return UpdateOutcome{UpdateResult::kWriteFailed, written};
  const uint64_t written_hash = HashFileBytes(bytes);
  // The line table now stands for the file just written: updating again from it
  // gives the same file.
  ParsedFileInfo& record = store.PlayerFileRead[slot];
  record.length = io.Length();
  record.hash = written_hash;
  record.identity = FileIdentity();  // a new file now, not yet read
  record.container_kind = -1;
  return UpdateOutcome{UpdateResult::kWritten, Status()};
}

}  // namespace rm
