// Rewriting a character file with its player's clan standing: the file's "house = "
// lines are replaced by one line per faction with the clan's reputation, and its
// "rep_group =" line by the clan's main faction, at the place of the first old
// "house = " line. Everything else is written back as it was read.
#ifndef ROSTERMILL_PLAYERFILES_PLAYER_FILE_UPDATE_H_
#define ROSTERMILL_PLAYERFILES_PLAYER_FILE_UPDATE_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "playerfiles/save_file_changes.h"
#include "streams/zt_file_io.h"

namespace rm {

// What became of one player's save file in an update, and why.
enum class UpdateResult {
  kWritten,           // the file was rewritten
  kNothingToDo,       // empty path, bad slot, empty line table
  kUnknownClan,       // the player's clan is not in the clan table
  kIncompleteTable,   // the file has more lines than a line table holds
  kUnreadable,        // the file cannot be read now (a deleted save is never written back)
  kChangedSinceScan,  // the file changed on disk since it was read (the next scan reads it anew)
  kOtherCharacter,    // the last scan met this character in another file than its recorded one
  kNoHouseLine,       // the file has no "house = " line to replace
  kNotMetByScan,      // the last scan did not meet the file, or it lies outside the accounts folder
  kWriteFailed,       // the file could not be written; it is as it was
  kUnchanged,         // the file holds already what the update would write: not rewritten
};

// The reason in words, for the administrator ("it has no \"house = \" line").
const char* DescribeUpdateResult(UpdateResult result);

// How UpdatePlayerFile treats a file whose content would change.
struct UpdateFileOptions {
  // Writes nothing: the result says what a real run would do (kWritten: the
  // file would be rewritten), and the roster's file record stays as it is.
  bool dry_run = false;
  // When not null, receives what changes in a file that is (or would be)
  // rewritten.
  SaveFileChanges* changes = nullptr;
  // When set, called with the file's current bytes and the new ones just
  // before the file is replaced; a failure leaves the file as it is
  // (kWriteFailed with that reason): nothing is replaced that was not kept.
  std::function<Status(const std::string& path, std::string_view old_bytes, std::string_view new_bytes)>
      keep_old_version;
};

// What UpdatePlayerFile did, with the operating system's reason where there is
// one (kUnreadable, kWriteFailed).
struct UpdateOutcome {
  UpdateResult result = UpdateResult::kNothingToDo;
  Status status;
};

// Appends the reputation lines of the slot's clan to io's output line list (a
// pending player is first put in the clan "Freelancer"); nothing when the clan is
// not in the clan table.
void AddHouseLines(RosterStore& store, ZTFileIO& io, const QUIL_HelperFuncs& helpers, uint32_t slot);

// Rewrites the character file at path from the line table of slot, scrambled and
// atomically. A pending player is written with the standing of the clan named
// "Freelancer" and keeps that clan in the roster. The file is left alone (with the
// reason) when the player's clan is not in the clan table, when the lines hold no
// "house = " line, when the line table is incomplete, when the file cannot be
// read (a deleted character is never written back), or when the file on disk
// changed since it was parsed: the game server may be half way through writing
// it, and the replace would make a cut file permanent. After a write the slot's
// file record is that of the written file.
// A file that holds already, byte for byte, what would be written is not
// rewritten (kUnchanged).
UpdateOutcome UpdatePlayerFile(RosterStore& store, ZTFileIO& io, const QUIL_HelperFuncs& helpers,
                               const std::string& path, uint32_t slot,
                               const UpdateFileOptions& options = UpdateFileOptions());

}  // namespace rm

#endif  // ROSTERMILL_PLAYERFILES_PLAYER_FILE_UPDATE_H_
