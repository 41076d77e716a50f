// QUIL_HelperFuncs: lookups and removals on the roster store, and the reading and
// writing of the two roster files (ClanList.bin and PlyrList.bin). It has no data
// of its own beyond the store and file helper it works on.
#ifndef ROSTERMILL_CORE_QUIL_HELPER_FUNCS_H_
#define ROSTERMILL_CORE_QUIL_HELPER_FUNCS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/roster_store.h"
#include "streams/zt_file_io.h"

namespace rm {

// Which players RemoveMissingPlayers looks at.
enum class MissingFileCheck {
  kEveryPlayer,
  // Not the players whose file the scan has just read (SaveFileSeen::kInOwnFile):
  // those files were there a moment ago.
  kSkipFilesJustRead,
};

// What reading a roster file found.
struct RosterFileReading {
  Status read;         // why the file exists but could not be read (ok when it could)
  std::string damage;  // what was wrong with its content; empty when it read cleanly
};

class QUIL_HelperFuncs {
 public:
  QUIL_HelperFuncs(RosterStore& store, ZTFileIO& io) : store_(store), io_(io) {}

  // --- lookups: index of the first exact, case-sensitive match, or NotFound ---
  uint32_t FindClan(const std::string& name) const;
  uint32_t FindFactionByNick(const std::string& nick) const;
  uint32_t FindFactionByName(const std::string& name) const;
  // FactionName of the first faction with that nickname; empty when none has it.
  std::string FactionNameOf(const std::string& nick) const;
  uint32_t FindPlayer(const std::string& name) const;

  // --- removals: the other players keep their order ---
  // Removes the first player of that name; an absent name is ignored.
  void RemovePlayer(const std::string& name);
  // Removes the player at index p (p below NumPlayers), moving the later players
  // down with their line tables.
  void RemovePlayerAt(uint32_t p);
  // Removes every player with a name whose SeenInScan bit is clear.
  void RemoveUnseenPlayers();
  // Removes every player with a name and a file path whose file does not exist.
  // A file that exists but cannot be read, or whose existence cannot be told,
  // keeps its player.
  void RemoveMissingPlayers(MissingFileCheck check = MissingFileCheck::kEveryPlayer);

  // --- roster files ---
  // ListVersion "1.101"; ClanListPath and PlayerListPath in ProgramFolder.
  void SetListPaths();
  bool ClanListExists();
  bool PlayerListExists();
  // Read the roster files into the store, as leniently as ever: fields that a
  // file lacks read as empty or 0, counts beyond the capacities are clipped.
  // LoadPlayerList reads names, statuses, clans and file paths; the caller then
  // parses each player's save file into its line table. Both say what they
  // found wrong: a file that exists but cannot be read, a version line that is
  // not a number, a count beyond a capacity, a file that ends before the lines
  // its counts promise.
  RosterFileReading LoadClanList();
  RosterFileReading LoadPlayerList();
  // Write the roster files atomically; nothing is written while the table is
  // empty. Return true when the file was written.
  bool SaveClanList();
  bool SavePlayerList();

 private:
  // Removes the players at the given indexes (ascending), each exactly once.
  void RemovePlayersAt(const std::vector<uint32_t>& indexes);

  RosterStore& store_;
  ZTFileIO& io_;
};

}  // namespace rm

#endif  // ROSTERMILL_CORE_QUIL_HELPER_FUNCS_H_
