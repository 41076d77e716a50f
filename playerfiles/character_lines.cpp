#include "playerfiles/character_lines.h"

#include "playerfiles/save_file_io.h"

namespace rm {
namespace {

struct LineKey {
  std::string_view key;
  int kind;
};

// Tested in this order; a later match overrides an earlier one.
constexpr LineKey kLineKeys[] = {
    {"name = ", LineName},
    {"house = ", LineHouse},
    {"money = ", LineMoney},
    {"cargo = 2158707079", LineCargo1M},
    {"cargo = 2151367111", LineCargo5M},
    {"cargo = 2163756813", LineCargo10M},
    {"rep_group =", LineRepGroup},
    {"cargo = 2695531911", LineCargo1G},
    {"ship_archetype = 3076647239", LineShipArchetype},
};

constexpr std::size_t kNameKeyLength = 7;  // "name = "

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Collects the lines of one file into a line table and its name on the way.
class LineCollector {
 public:
  explicit LineCollector(LineTable& table) : table_(table) {}

  void Add(std::string_view line) {
    const int kind = LineKindOf(line);
    if (kind == LineName) AppendHexName(line.substr(kNameKeyLength), &name_, &name_ended_);
    if (!table_.Append(line, kind)) overflowed_ = true;
  }

  const std::string& name() const { return name_; }
  bool overflowed() const { return overflowed_; }

 private:
  LineTable& table_;
  std::string name_;
  bool name_ended_ = false;
  bool overflowed_ = false;
};

// Whether the character file in bytes has more lines than a line table holds.
bool HasMoreLinesThanATable(std::string_view bytes) {
  uint32_t lines = 0;
  ForEachCharacterLine(bytes, [&lines](std::string_view) { ++lines; });
  return lines > kMaxLinesPerFile;
}

}  // namespace

int LineKindOf(std::string_view line) {
  // Every key starts with one of a few letters; most lines of a file start with
  // none of them and are decided by their first byte alone.
  if (line.empty()) return LineOther;
  switch (line[0]) {
    case 'n': case 'h': case 'm': case 'c': case 'r': case 's': break;
    default: return LineOther;
  }
  int kind = LineOther;
  for (const LineKey& key : kLineKeys) {
    if (key.key[0] == line[0] && line.starts_with(key.key)) kind = key.kind;
  }
  return kind;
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

bool ParseCharacterBytes(std::string_view bytes, LineTable& table, std::string* name, bool* incomplete) {
  table.Clear();
  LineCollector collector(table);
  if (bytes.size() < kMinCharacterFileSize) return false;
  // One text buffer for every file parsed on this thread: the scan parses a
  // thousand files in a row, and the lines are copied into the table.
  thread_local std::string scratch;
  SplitCharacterLines(CharacterText(bytes, scratch), [&collector](std::string_view line) { collector.Add(line); });
  *name = collector.name();
  *incomplete = collector.overflowed();
  return true;
}

std::string NameOfLines(const LineTable& table) {
  std::string name;
  bool ended = false;
  for (uint32_t i = 0; i < table.Count(); ++i) {
    if (table.Kind(i) == LineName) AppendHexName(table.Text(i).substr(kNameKeyLength), &name, &ended);
  }
  return name;
}

std::string ParseCharacterFile(ZTFileIO& io, const std::string& path) {
  LineTable& table = io.ParseTable();
  table.Clear();
  LoadFile(io, path);
  if (!io.FileOk()) return std::string();
  std::string name;
  bool incomplete = false;
  ParseCharacterBytes(io.LoadData(), table, &name, &incomplete);
  return name;
}

ParsedFileInfo LastParsedFileInfo(ZTFileIO& io) {
  ParsedFileInfo info;
  const std::string& data = io.LoadData();
  if (data.empty()) return info;
  info.length = static_cast<uint32_t>(data.size());
  info.hash = HashFileBytes(data);
  info.incomplete = io.ParseTable().Count() >= kMaxLinesPerFile && HasMoreLinesThanATable(data);
  info.identity = io.LoadIdentity();
  return info;
}

void CommitParsedLines(RosterStore& store, ZTFileIO& io, uint32_t slot) {
  if (slot >= kMaxPlayers) return;
  const ParsedFileInfo info = LastParsedFileInfo(io);
  store.Lines[slot] = io.ParseTable();
  store.PlayerIncomplete[slot] = info.incomplete;
  store.PlayerFileLength[slot] = info.length;
  store.PlayerFileHash[slot] = info.hash;
  store.PlayerFileIdentity[slot] = info.identity;
}

std::string ParseCharacterFileToSlot(RosterStore& store, ZTFileIO& io, const std::string& path, uint32_t slot) {
  if (slot >= kMaxPlayers) return std::string();
  store.Lines[slot].Clear();
  store.PlayerIncomplete[slot] = false;
  store.PlayerFileLength[slot] = 0;
  store.PlayerFileHash[slot] = 0;
  store.PlayerFileIdentity[slot] = FileIdentity();
  LoadFile(io, path);
  if (!io.FileOk()) return std::string();
  const std::string& data = io.LoadData();
  std::string name;
  bool incomplete = false;
  if (!ParseCharacterBytes(data, store.Lines[slot], &name, &incomplete)) return std::string();
  store.PlayerIncomplete[slot] = incomplete;
  store.PlayerFileLength[slot] = static_cast<uint32_t>(data.size());
  store.PlayerFileHash[slot] = HashFileBytes(data);
  store.PlayerFileIdentity[slot] = io.LoadIdentity();
  return name;
}

void ParsePlayerListFiles(RosterStore& store, ZTFileIO& io) {
  uint64_t line_bytes = 0;
  for (uint32_t p = 0; p < store.NumPlayers && p < kMaxPlayers; ++p) {
    ParseCharacterFileToSlot(store, io, store.PlayerFile[p], p);
    line_bytes += store.Lines[p].TextBytes();
    // Beyond the cap of all line tables together, players keep empty tables
    // (like players whose file could not be read) until a scan reads them.
    if (line_bytes > io.MaxRosterLineBytes()) {
      line_bytes -= store.Lines[p].TextBytes();
      store.Lines[p].Release();
    }
  }
}

}  // namespace rm
