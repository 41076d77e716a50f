// Start-up: the program's folders and the tables it loads before the main window
// opens (factions, clans, players).
#ifndef ROSTERMILL_CORE_STARTUP_CONFIG_H_
#define ROSTERMILL_CORE_STARTUP_CONFIG_H_

#include <string>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "platform/env.h"
#include "streams/zt_file_io.h"

namespace rm {

inline constexpr const char* kFactionsFileName = "QUIL_Factions.txt";
inline constexpr const char* kBaseClansFileName = "QUIL_BaseClans.txt";
inline constexpr const char* kShellFoldersKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// The accounts folder below a documents folder, with the platform's separators.
std::string AccountsFolderBelow(const std::string& documents_folder);

// CZT_Functions: the one registry read of the program.
class CZT_Functions {
 public:
  explicit CZT_Functions(Env& env) : env_(env) {}
  // The text of a value below the current user's root; empty when the key or
  // value is absent or does not fit 260 bytes.
  std::string ReadRegistryString(const std::string& key_path, const std::string& value_name);

 private:
  Env& env_;
};

// A folder path with exactly one separator at its end, whether it had none or
// several ("/" and the platform's separator both count).
std::string FolderWithSeparator(std::string folder);

// ProgramFolder := the current folder and a separator; AccountsRoot := the
// documents folder from the registry value "Personal" (without it: the one the
// system names, Env::DocumentsFolder) followed by the accounts path
// ("\My Games\Freelancer\Accts\MultiPlayer\" on Windows). A current folder or
// documents folder that is needed but cannot be read in the program's strings
// (a name outside the system code page) fails with the reason.
// program_dir and accounts, when not empty, replace the two folders: each must
// be an existing folder (otherwise the status names it and says why, and no
// default is used in its place), is made absolute by putting the current folder
// before it when it is relative (PlyrList.bin keeps full paths), and ends with
// exactly one separator.
Status InitProgramFolders(RosterStore& store, Env& env, const std::string& program_dir = "",
                          const std::string& accounts = "");

// Fills the faction table from the factions file at path (pairs of nickname and
// display name; an empty nickname field is skipped). A missing file leaves the
// table empty, without a message. Stops at 200 factions.
void LoadFactions(RosterStore& store, ZTFileIO& io, const std::string& path);

// Fills the clan table from the base-clans file at path (records of name, main
// faction nickname, tag). A missing file shows "Base clans file not found, using
// defaults for ZEZ" and sets up the two default clans. Stops at 200 clans.
void LoadBaseClans(RosterStore& store, ZTFileIO& io, const std::string& path);

// What the start-up loading found.
struct StartupLoading {
  bool player_list_loaded = false;  // the caller then removes the missing players
  RosterFileReading clan_list;
  RosterFileReading player_list;
};

// The start-up loading, in order: counts reset, factions, list paths, ClanList.bin
// or the base clans, PlyrList.bin.
StartupLoading LoadStartupTables(RosterStore& store, ZTFileIO& io, QUIL_HelperFuncs& helpers);

}  // namespace rm

#endif  // ROSTERMILL_CORE_STARTUP_CONFIG_H_
