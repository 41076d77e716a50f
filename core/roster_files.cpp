// The roster files: ClanList.bin (clans, faction nicknames, reputations) and
// PlyrList.bin (players), line-oriented text despite their extension.
#include <algorithm>
#include <string>

#include "core/quil_helper_funcs.h"
#include "streams/text_numbers.h"

namespace rm {
namespace {

constexpr float kVersionWithFlags = 1.1f;
constexpr float kVersionWithBankCrc = 1.101f;

// A text line of PlyrList.bin ends at a line feed and loses everything from a ";"
// on; bytes that would cut or shift the line are written as "_".
std::string PlayerListField(const std::string& text) {
  std::string field = text;
  for (char& c : field) {
    if (c == '\n' || c == '\r' || c == ';' || c == '\0') c = '_';
  }
  return field;
}

// Whether text is a plain decimal number ("1.101", "2"), as a version line is.
bool IsDecimalNumber(const std::string& text) {
  std::size_t i = 0;
  uint32_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  return digits != 0 && i == text.size();
}

}  // namespace

void QUIL_HelperFuncs::SetListPaths() {
  store_.ListVersion = "1.101";
  store_.ClanListPath = store_.ProgramFolder + "ClanList.bin";
  store_.PlayerListPath = store_.ProgramFolder + "PlyrList.bin";
}

bool QUIL_HelperFuncs::ClanListExists() { return io_.FileExists(store_.ClanListPath); }

bool QUIL_HelperFuncs::PlayerListExists() { return io_.FileExists(store_.PlayerListPath); }

RosterFileReading QUIL_HelperFuncs::LoadClanList() {
  RosterFileReading reading;
  if (!io_.FileExists(store_.ClanListPath)) return reading;
  io_.SetParseText(io_.ReadTextFile(store_.ClanListPath));
  if (!io_.LastStatus().ok()) {
    reading.read = io_.LastStatus();
    return reading;
  }
  const std::string version_text = io_.ReadToken();
  if (!IsDecimalNumber(version_text)) reading.damage = "its version line is not a number";
  const float version = static_cast<float>(TextToDouble(version_text));
  const uint32_t listed_clans = io_.ReadUInt();
  const uint32_t clans = std::min(listed_clans, kMaxClans);
  if (clans == 0) {
    if (reading.damage.empty() && io_.ReadsPastEnd() != 0) reading.damage = "it ends before its count of clans";
    return reading;
  }
  store_.NumClans = clans;
  const uint32_t listed_factions = io_.ReadUInt();
  store_.NumFactions = std::min(listed_factions, kMaxFactions);
  store_.BankCrc = version >= kVersionWithBankCrc ? io_.ReadUInt() : 0;
  if (reading.damage.empty() && listed_clans > kMaxClans) {
    reading.damage = "it lists " + std::to_string(listed_clans) + " clans, more than the " +
                     std::to_string(kMaxClans) + " the program holds";
  }
  if (reading.damage.empty() && listed_factions > kMaxFactions) {
    reading.damage = "it lists " + std::to_string(listed_factions) + " factions, more than the " +
                     std::to_string(kMaxFactions) + " the program holds";
  }
  for (uint32_t c = 0; c < store_.NumClans; ++c) {
    store_.ClanName[c] = io_.ReadString();
    store_.ClanTag[c] = io_.ReadString();
    store_.ClanMainFaction[c] = io_.ReadString();
    store_.ClanFlags[c] = version >= kVersionWithFlags ? io_.ReadUInt() : 0;
    for (uint32_t f = 0; f < store_.NumFactions; ++f) {
      store_.FactionNick[f] = io_.ReadString();
      store_.ClanRep[c][f] = io_.ReadFloat();
    }
    // Reputation lines beyond the faction table's capacity are read past, so
    // that the next clan's line is read as a clan line.
    for (uint32_t f = store_.NumFactions; f < listed_factions && io_.ParseTextLeft(); ++f) {
      io_.ReadToken();
      io_.ReadToken();
    }
    if (reading.damage.empty() && io_.ReadsPastEnd() != 0) {
      reading.damage = "it ends within clan " + std::to_string(c + 1) + " of the " + std::to_string(clans) +
                       " it lists";
    }
  }
  return reading;
}

RosterFileReading QUIL_HelperFuncs::LoadPlayerList() {
  RosterFileReading reading;
  if (!io_.FileExists(store_.PlayerListPath)) return reading;
  io_.SetParseText(io_.ReadTextFile(store_.PlayerListPath));
  if (!io_.LastStatus().ok()) {
    reading.read = io_.LastStatus();
    return reading;
  }
  // The version is not needed to read this layout, but a file whose first line
  // is not one is not a player list.
  if (!IsDecimalNumber(io_.ReadToken())) reading.damage = "its version line is not a number";
  const uint32_t listed = io_.ReadUInt();
  const uint32_t players = std::min(listed, kMaxPlayers);
  if (reading.damage.empty() && listed > kMaxPlayers) {
    reading.damage = "it lists " + std::to_string(listed) + " players, more than the " +
                     std::to_string(kMaxPlayers) + " the program holds";
  }
  if (players == 0) {
    if (reading.damage.empty() && io_.ReadsPastEnd() != 0) reading.damage = "it ends before its count of players";
    return reading;
  }
  store_.NumPlayers = players;
  for (uint32_t p = 0; p < players; ++p) {
    std::string name = io_.ReadLine();
    const uint32_t status = io_.ReadUInt();
    std::string clan = io_.ReadLine();
    std::string file = io_.ReadLine();
    store_.InitPlayerSlot(p, name, file, clan, status);
    if (reading.damage.empty() && io_.ReadsPastEnd() != 0) {
      reading.damage = "it ends within player " + std::to_string(p + 1) + " of the " + std::to_string(players) +
                       " it lists";
    }
  }
  return reading;
}

bool QUIL_HelperFuncs::SaveClanList() {
  const RosterStore& s = store_;
  if (s.NumClans == 0) return false;
  io_.ClearOutputLines();
  io_.AddOutputLine(s.ListVersion.empty() ? "1.101" : s.ListVersion);
  io_.AddOutputLine(std::to_string(s.NumClans));
  io_.AddOutputLine(std::to_string(s.NumFactions));
  io_.AddOutputLine(std::to_string(s.BankCrc));
  for (uint32_t c = 0; c < s.NumClans; ++c) {
    io_.AddOutputLine(s.ClanName[c] + "," + s.ClanTag[c] + "," + s.ClanMainFaction[c] + "," +
                      std::to_string(s.ClanFlags[c]));
    for (uint32_t f = 0; f < s.NumFactions; ++f) {
      io_.AddOutputLine(s.FactionNick[f] + "," + FormatFixed6(s.ClanRep[c][f]));
    }
  }
  return io_.SaveTextFile(s.ClanListPath, COMPRESS_NONE);
}

bool QUIL_HelperFuncs::SavePlayerList() {
  const RosterStore& s = store_;
  if (s.NumPlayers == 0) return false;
  // Every player takes exactly four non-empty lines, so that the file reads back
  // aligned: players without a name or file path are left out and the count line
  // counts the players written.
  std::vector<std::string> lines;
  uint32_t written = 0;
  for (uint32_t p = 0; p < s.NumPlayers; ++p) {
    std::string name = PlayerListField(s.PlayerName[p]);
    std::string file = PlayerListField(s.PlayerFile[p]);
    if (name.empty() || file.empty()) continue;
    std::string clan = PlayerListField(s.PlayerClan[p].empty() ? s.DefaultClanName : s.PlayerClan[p]);
    lines.push_back(std::move(name));
    lines.push_back(std::to_string(s.PlayerStatus[p]));
    lines.push_back(std::move(clan));
    lines.push_back(std::move(file));
    ++written;
  }
  io_.ClearOutputLines();
  io_.AddOutputLine(s.ListVersion.empty() ? "1.101" : s.ListVersion);
  io_.AddOutputLine(std::to_string(written));
  for (std::string& line : lines) io_.AddOutputLine(std::move(line));
  return io_.SaveTextFile(s.PlayerListPath, COMPRESS_NONE);
}

}  // namespace rm
