#include "playerfiles/character_lines.h"

#include <cstring>

#include "playerfiles/save_file_io.h"
#include "streams/flag_bits.h"

namespace rm {
namespace {

constexpr std::size_t kNameKeyLength = 7;  // "name = "

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Whether line starts with key; the key's length is known when this compiles,
// so the comparison takes a few instructions and no call.
template <std::size_t N>
bool StartsWithKey(std::string_view line, const char (&key)[N]) {
  return line.size() >= N - 1 && std::memcmp(line.data(), key, N - 1) == 0;
}

}  // namespace

int LineKindOf(std::string_view line) {
  // Every key starts with one of a few letters; most lines of a file start with
  // none of them and are decided by their first byte alone. Only the key's
  // length is compared: whatever follows it does not matter.
  if (line.empty()) return LineOther;
  switch (line[0]) {
    case 'n': return StartsWithKey(line, "name = ") ? LineName : LineOther;
    case 'h': return StartsWithKey(line, "house = ") ? LineHouse : LineOther;
    case 'm': return StartsWithKey(line, "money = ") ? LineMoney : LineOther;
    case 'r': return StartsWithKey(line, "rep_group =") ? LineRepGroup : LineOther;
    case 's': return StartsWithKey(line, "ship_archetype = 3076647239") ? LineShipArchetype : LineOther;
    case 'c':
      if (!StartsWithKey(line, "cargo = ") || line.size() < 18) return LineOther;
      if (StartsWithKey(line, "cargo = 2158707079")) return LineCargo1M;
      if (StartsWithKey(line, "cargo = 2151367111")) return LineCargo5M;
      if (StartsWithKey(line, "cargo = 2163756813")) return LineCargo10M;
      if (StartsWithKey(line, "cargo = 2695531911")) return LineCargo1G;
      return LineOther;
    default: return LineOther;
  }
}

uint8_t HexPairToByte(char high, char low) {
  return static_cast<uint8_t>(16 * HexDigitValue(high) + HexDigitValue(low));
}

void AppendHexName(std::string_view hex, std::string* name, bool* ended) {
  for (std::size_t o = 0; !*ended && o + 1 < hex.size(); o += 4) {
    const char high = o + 2 < hex.size() ? hex[o + 2] : '0';
    const char low = o + 3 < hex.size() ? hex[o + 3] : '0';
    const uint8_t byte = HexPairToByte(high, low);
    if (byte == 0) {
      *ended = true;
    } else {
      name->push_back(static_cast<char>(byte));
    }
  }
}

std::string DecodeHexName(std::string_view hex) {
  // A group that starts on the text's last character has no digits in its low
  // byte and would give 0, which ends the name: skipping it is the same.
  std::string name;
  bool ended = false;
  AppendHexName(hex, &name, &ended);
  return name;
}

bool ParseCharacterContent(ByteBuffer content, LineTable& table, std::string* name, bool* incomplete) {
  table.Clear();
  name->clear();
  *incomplete = false;
  if (content.size() < kMinCharacterFileSize) return false;
  const std::size_t text_start = UnscrambleInPlace(content);
  bool name_ended = false;
  *incomplete = !table.TakeLines(std::move(content), text_start, [&](std::string_view line) {
    const int kind = LineKindOf(line);
    if (kind == LineName) AppendHexName(line.substr(kNameKeyLength), name, &name_ended);
    return kind;
  });
  return true;
}

bool ParseCharacterBytes(std::string_view bytes, LineTable& table, std::string* name, bool* incomplete) {
  return ParseCharacterContent(BufferOf(bytes), table, name, incomplete);
}

std::string NameOfLines(const LineTable& table) {
  std::string name;
  bool ended = false;
  for (uint32_t i = 0; i < table.Count(); ++i) {
    if (table.Kind(i) == LineName) AppendHexName(table.Text(i).substr(kNameKeyLength), &name, &ended);
  }
  return name;
}

ParsedCharacter ParseCharacterFile(ZTFileIO& io, const std::string& path) {
  ParsedCharacter parsed;
  LineTable& table = io.ParseTable();
  table.Clear();
  ByteBuffer content;
  parsed.status = ReadSaveFile(io, path, &content, &parsed.file);
  io.SetLastStatus(parsed.status);
  if (!parsed.status.ok()) return parsed;
  ParseCharacterContent(std::move(content), table, &parsed.name, &parsed.file.incomplete);
  return parsed;
}

void CommitParsedLines(RosterStore& store, ZTFileIO& io, uint32_t slot, const ParsedFileInfo& file) {
  if (slot >= kMaxPlayers) return;
  store.Lines[slot].Swap(io.ParseTable());
  io.ParseTable().Clear();
  store.PlayerFileRead[slot] = file;
}

ParsedCharacter ParseCharacterFileToSlot(RosterStore& store, ZTFileIO& io, const std::string& path, uint32_t slot) {
  if (slot >= kMaxPlayers) return ParsedCharacter();
  ParsedCharacter parsed = ParseCharacterFile(io, path);
  CommitParsedLines(store, io, slot, parsed.file);
  return parsed;
}

void ParsePlayerListFiles(RosterStore& store, ZTFileIO& io, PlayerListParse which) {
  uint64_t line_bytes = 0;
  for (uint32_t p = 0; p < store.NumPlayers && p < kMaxPlayers; ++p) {
    if (which == PlayerListParse::kOnlyPlayersNotSeenInScan && TestFlagBit(store.PlayerScanFlags[p], SeenInScan)) {
      line_bytes += store.Lines[p].TextBytes();
      continue;
    }
    ParseCharacterFileToSlot(store, io, store.PlayerFile[p], p);
    line_bytes += store.Lines[p].TextBytes();
    // Beyond the cap of all line tables together, players keep empty tables
    // (like players whose file could not be read) until a scan reads them.
    if (line_bytes > io.MaxRosterLineBytes()) {
      line_bytes -= store.Lines[p].TextBytes();
      store.Lines[p].Release();
      store.PlayerFileRead[p] = ParsedFileInfo();
    }
  }
}

}  // namespace rm
