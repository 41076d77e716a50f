// Rewriting a character file with its player's clan standing: the file's "house = "
// lines are replaced by one line per faction with the clan's reputation, and its
// "rep_group =" line by the clan's main faction, at the place of the first old
// "house = " line. Everything else is written back as it was read.
#ifndef ROSTERMILL_PLAYERFILES_PLAYER_FILE_UPDATE_H_
#define ROSTERMILL_PLAYERFILES_PLAYER_FILE_UPDATE_H_

#include <cstdint>
#include <string>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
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
};

// The reason in words, for the administrator ("it has no \"house = \" line").
const char* DescribeUpdateResult(UpdateResult result);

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
UpdateOutcome UpdatePlayerFile(RosterStore& store, ZTFileIO& io, const QUIL_HelperFuncs& helpers,
                               const std::string& path, uint32_t slot);

}  // namespace rm

#endif  // ROSTERMILL_PLAYERFILES_PLAYER_FILE_UPDATE_H_
