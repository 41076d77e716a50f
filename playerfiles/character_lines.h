// The lines of a character file: each line's kind by the key it starts with, the
// character's hex-encoded name, and the parse into the parse table or a player's
// line table.
#ifndef ROSTERMILL_PLAYERFILES_CHARACTER_LINES_H_
#define ROSTERMILL_PLAYERFILES_CHARACTER_LINES_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "core/roster_store.h"
#include "streams/zt_file_io.h"

namespace rm {

// Line kinds.
inline constexpr int LineOther = 0;
inline constexpr int LineName = 1;          // "name = "
inline constexpr int LineHouse = 2;         // "house = "
inline constexpr int LineMoney = 3;         // "money = "
inline constexpr int LineCargo1M = 4;       // "cargo = 2158707079"
inline constexpr int LineCargo5M = 5;       // "cargo = 2151367111"
inline constexpr int LineCargo10M = 6;      // "cargo = 2163756813"
inline constexpr int LineRepGroup = 7;      // "rep_group ="
inline constexpr int LineCargo1G = 8;       // "cargo = 2695531911"
inline constexpr int LineShipArchetype = 9; // "ship_archetype = 3076647239"

// The kind of a line by the key it starts with (case-sensitive).
int LineKindOf(std::string_view line);

// 16 × value of the first hexadecimal digit + value of the second; a character
// that is not a hexadecimal digit counts as 0.
uint8_t HexPairToByte(char high, char low);

// Decodes a hex-encoded name: four digits per character, of which the last two
// give the byte. A missing digit counts as 0; the name ends at its first zero byte.
std::string DecodeHexName(std::string_view hex);

// Parses the character file at path into io's parse table and returns the decoded
// name (empty when the file is missing, shorter than 2048 bytes or has no name
// line). A file of more than 30000 lines fills the table with the first 30000.
std::string ParseCharacterFile(ZTFileIO& io, const std::string& path);

// What the last ParseCharacterFile read: the file's length and hash, and whether
// it had more lines than a table holds.
struct ParsedFileInfo {
  uint32_t length = 0;
  uint64_t hash = 0;
  bool incomplete = false;
};
const ParsedFileInfo& LastParsedFileInfo(const ZTFileIO& io);

// Copies io's parse table (and the file's length, hash and completeness) into the
// line table of player slot.
void CommitParsedLines(RosterStore& store, ZTFileIO& io, uint32_t slot);

// Parses the file at path straight into the line table of player slot (emptied
// first) and returns the decoded name.
std::string ParseCharacterFileToSlot(RosterStore& store, ZTFileIO& io, const std::string& path, uint32_t slot);

// Parses the save file of every player in the roster into its line table, as the
// start-up does after reading PlyrList.bin.
void ParsePlayerListFiles(RosterStore& store, ZTFileIO& io);

}  // namespace rm

#endif  // ROSTERMILL_PLAYERFILES_CHARACTER_LINES_H_
