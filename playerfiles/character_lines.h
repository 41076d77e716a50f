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

// Parses the content of a whole character file into table, which takes the
// content's text as its own (no line is copied): the text after "FLS1"
// unscrambled, or a plain file's whole text. Returns false, with an empty table,
// when content is not a character file (fewer than 2048 bytes). Otherwise *name
// receives the decoded name and *incomplete whether the file had more lines than
// the table holds (the table then keeps the first 30000).
bool ParseCharacterContent(ByteBuffer content, LineTable& table, std::string* name, bool* incomplete);
// The same for bytes that the caller keeps.
bool ParseCharacterBytes(std::string_view bytes, LineTable& table, std::string* name, bool* incomplete);

// The name that the name lines of table decode to, as the parse decoded it.
std::string NameOfLines(const LineTable& table);

// What a parse of one character file gives: the decoded name (empty when the file
// is missing, unreadable, shorter than 2048 bytes or has no name line), what was
// read of the file, and why it could not be read (ok when it was).
struct ParsedCharacter {
  std::string name;
  ParsedFileInfo file;
  Status status;
};

// Reads the character file at path with one open (see ReadSaveFile) and parses it
// into io's parse table, where its lines wait for CommitParsedLines.
ParsedCharacter ParseCharacterFile(ZTFileIO& io, const std::string& path);

// Makes the lines of io's parse table, read from file, the line table of player
// slot (the parse table is left empty). Does nothing for a slot at or beyond the
// capacity.
void CommitParsedLines(RosterStore& store, ZTFileIO& io, uint32_t slot, const ParsedFileInfo& file);

// ParseCharacterFile, then CommitParsedLines into slot: the slot's line table
// and file record are those of path afterwards (empty when it could not be
// read). A slot at or beyond the capacity is not touched and gives an empty name.
ParsedCharacter ParseCharacterFileToSlot(RosterStore& store, ZTFileIO& io, const std::string& path, uint32_t slot);

// Which players ParsePlayerListFiles reads.
enum class PlayerListParse {
  kEveryPlayer,
  // Not the players whose SeenInScan bit is set: a scan has just read their files.
  kOnlyPlayersNotSeenInScan,
};

// Parses the save file of every player in the roster into its line table, as the
// start-up does after reading PlyrList.bin. A player whose file cannot be read
// keeps an empty line table. The line tables of all players together stay below
// io.MaxRosterLineBytes(): beyond it, players keep empty tables too.
void ParsePlayerListFiles(RosterStore& store, ZTFileIO& io, PlayerListParse which = PlayerListParse::kEveryPlayer);

}  // namespace rm

#endif  // ROSTERMILL_PLAYERFILES_CHARACTER_LINES_H_
