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

// Appends the characters of the value of a "name = " line (the text after the
// key) to *name, as the parse does for every name line of a file: groups of four
// digits while at least two digits of the group are there. Once a zero byte has
// been met (*ended), nothing more is appended, so that a single name line decodes
// exactly as DecodeHexName decodes it.
void AppendHexName(std::string_view hex, std::string* name, bool* ended);

// Parses the bytes of a whole character file (see ForEachCharacterLine) into
// table, which is emptied first. Returns false, with an empty table, when bytes
// is not a character file (fewer than 2048 bytes). Otherwise *name receives the
// decoded name and *incomplete whether the file had more lines than the table
// holds (the table then keeps the first 30000).
bool ParseCharacterBytes(std::string_view bytes, LineTable& table, std::string* name, bool* incomplete);

// The name that the name lines of table decode to, as the parse decoded it.
std::string NameOfLines(const LineTable& table);

// Parses the character file at path into io's parse table and returns the decoded
// name (empty when the file is missing, shorter than 2048 bytes or has no name
// line). A file of more than 30000 lines fills the table with the first 30000.
std::string ParseCharacterFile(ZTFileIO& io, const std::string& path);

// What the last ParseCharacterFile read: the file's length and hash, and whether
// it had more lines than a table holds. Taken from io's load buffer, so it is
// valid until the next load; all zero after a file that could not be read.
struct ParsedFileInfo {
  uint32_t length = 0;
  uint64_t hash = 0;
  bool incomplete = false;
  FileIdentity identity;
};
ParsedFileInfo LastParsedFileInfo(ZTFileIO& io);

// Copies io's parse table (and the file's length, hash and completeness) into the
// line table of player slot. Does nothing for a slot at or beyond the capacity.
void CommitParsedLines(RosterStore& store, ZTFileIO& io, uint32_t slot);

// Parses the file at path straight into the line table of player slot (emptied
// first), records the file's length, hash and completeness for the slot, and
// returns the decoded name. A slot at or beyond the capacity is not touched and
// gives an empty name.
std::string ParseCharacterFileToSlot(RosterStore& store, ZTFileIO& io, const std::string& path, uint32_t slot);

// Parses the save file of every player in the roster into its line table, as the
// start-up does after reading PlyrList.bin. A player whose file cannot be read
// keeps an empty line table.
void ParsePlayerListFiles(RosterStore& store, ZTFileIO& io);

}  // namespace rm

#endif  // ROSTERMILL_PLAYERFILES_CHARACTER_LINES_H_
