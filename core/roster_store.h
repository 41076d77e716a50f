// RosterStore: the one body of state that every subsystem reads and writes: the
// clan table, the faction table, the player table with each player's line table,
// the folder and file paths, and the run settings of the main window.
//
// Tables have fixed capacities and are index-aligned: an entry is its index in
// every array of its table, and a count says how many leading entries are in use.
// Entries beyond a count keep whatever they last held and are never read. Every
// writer checks the capacity before it adds an entry.
//
// The application owns one store and passes it by reference; tests build their own.
#ifndef ROSTERMILL_CORE_ROSTER_STORE_H_
#define ROSTERMILL_CORE_ROSTER_STORE_H_

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "core/zt_tree.h"
#include "platform/env.h"
#include "streams/line_table.h"

namespace rm {

inline constexpr uint32_t kMaxClans = 200;
inline constexpr uint32_t kMaxFactions = 200;
inline constexpr uint32_t kMaxPlayers = 1000;
inline constexpr uint32_t kMaxAccountFolders = 1000;
inline constexpr uint32_t kMaxCharFiles = 1000;

// Returned by every lookup by name when nothing matches.
inline constexpr uint32_t NotFound = 999999;

// Player status.
inline constexpr uint32_t StatusUnassigned = 0;
inline constexpr uint32_t StatusPending = 1;
inline constexpr uint32_t StatusValidated = 2;

// Bits of ClanFlags.
inline constexpr uint32_t ClanFlagAdmin = 0;
inline constexpr uint32_t ClanFlagBank = 1;
inline constexpr uint32_t ClanFlagFreelancer = 2;

// Bit of PlayerScanFlags: the scan found this player's character file.
inline constexpr uint32_t SeenInScan = 0;

// What was read of one save file: its length and fingerprint (a hash of its
// bytes), to tell later whether the file on disk still holds them; which file it
// was; the kind of container it came in; and whether a line table held all its
// lines.
struct ParsedFileInfo {
  uint32_t length = 0;
  uint64_t hash = 0;
  FileIdentity identity;
  int32_t container_kind = -1;  // -1: a plain file
  bool incomplete = false;      // more lines than a table holds: never rewritten
};

// What the last scan found of a player's save file.
enum class SaveFileSeen : uint8_t {
  kNotMet,       // not met (or no scan ran since the roster was loaded)
  kInOwnFile,    // met in its recorded PlayerFile, whose lines the line table holds
  kInOtherFile,  // met in another file than PlayerFile: the line table belongs to
                 // that file, so the update leaves the player out
  kUnreadable,   // the file, or its account folder, is there but could not be
                 // read: the player stays as recorded and is not updated
};

struct RosterStore {
  // --- clan table ---
  uint32_t NumClans = 0;
  std::array<std::array<float, kMaxFactions>, kMaxClans> ClanRep{};
  std::array<std::string, kMaxClans> ClanName;
  std::array<std::string, kMaxClans> ClanTag;
  std::array<std::string, kMaxClans> ClanMainFaction;
  std::array<uint32_t, kMaxClans> ClanFlags{};
  std::string DefaultClanName = "Freelancer";

  // --- faction table ---
  uint32_t NumFactions = 0;
  std::array<std::string, kMaxFactions> FactionName;
  std::array<std::string, kMaxFactions> FactionNick;

  // --- player table ---
  uint32_t NumAccountFolders = 0;
  uint32_t NumCharFiles = 0;
  uint32_t NumPlayers = 0;
  std::array<uint32_t, kMaxPlayers> PlayerStatus{};
  std::array<uint32_t, kMaxPlayers> PlayerScanFlags{};
  std::array<std::string, kMaxAccountFolders> AccountFolders;
  std::array<std::string, kMaxCharFiles> CharFiles;
  std::array<std::string, kMaxPlayers> PlayerName;
  std::array<std::string, kMaxPlayers> PlayerFile;
  std::array<std::string, kMaxPlayers> PlayerClan;
  // Each player's lines as last parsed, with their line kinds (LineCount is
  // Lines[p].Count()), and what was read of that file.
  std::array<LineTable, kMaxPlayers> Lines;
  std::array<ParsedFileInfo, kMaxPlayers> PlayerFileRead{};
  // What the last scan found of each player's save file (see SaveFileSeen). The
  // update writes only the files of players met in their own file.
  std::array<SaveFileSeen, kMaxPlayers> PlayerFileSeen{};

  // --- player slots: the only code that touches every per-player array ---
  // A new player in slot p: every field written, nothing left of a player that
  // held the slot before; an empty line table.
  void InitPlayerSlot(uint32_t p, const std::string& name, const std::string& file, const std::string& clan,
                      uint32_t status);
  // Slot p emptied of its player (its line table's memory given back).
  void ResetPlayerSlot(uint32_t p);
  // The player in slot from moved to slot to; slot from keeps to's old contents.
  void MovePlayerSlot(uint32_t from, uint32_t to);

  // --- paths, settings and run state ---
  // Set when the last scan ran to its end. An update run writes only the files
  // that such a scan met, each in its own player's slot.
  bool ScanCompleted = false;
  std::string ProgramFolder;
  std::string AccountsRoot;
  std::string ListVersion;
  std::string ClanListPath;
  std::string PlayerListPath;
  uint32_t BankCrc = 0;
  uint32_t PlayerDelayMs = 0;
  bool StopRequested = false;
  bool WindowShown = false;
  uint32_t AutoValidate = 0;
  int CurrentClan = 0;
  int SelectedEntry = 0;
  ZTTree NameIndex;
};

// The store is large (its fixed tables take a few megabytes), so it lives on the
// heap; this makes one zero-filled store with DefaultClanName set.
std::unique_ptr<RosterStore> MakeRosterStore();

}  // namespace rm

#endif  // ROSTERMILL_CORE_ROSTER_STORE_H_
