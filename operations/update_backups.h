// Backups of the save files that an update replaces. Every run that changes at
// least one save file first keeps the versions it replaces in
// backups/<UTC date-time>/ below the program folder, at their paths below the
// accounts folder, with a manifest (path, size and checksum of the old and the
// new version). A hard link costs nothing where the file system allows one; a
// copy is made otherwise. The last kept_backups runs stay, the oldest go first.
#ifndef ROSTERMILL_OPERATIONS_UPDATE_BACKUPS_H_
#define ROSTERMILL_OPERATIONS_UPDATE_BACKUPS_H_

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "operations/roster_context.h"

namespace rm {

inline constexpr uint32_t kDefaultKeptBackups = 20;
inline constexpr char kBackupsFolderName[] = "backups";
inline constexpr char kBackupManifestName[] = "manifest.txt";

// One save file in a backup: its path below the accounts folder (names joined
// by '/'), and the size and checksum (HashFileBytes) of the version kept and of
// the version the update wrote.
struct BackupEntry {
  std::string path;
  uint64_t old_size = 0;
  uint64_t old_hash = 0;
  uint64_t new_size = 0;
  uint64_t new_hash = 0;
};

// ProgramFolder + "backups" + separator.
std::string BackupsFolder(const RosterStore& store);

// The folder name of a run started at when: "2026-12-13T08-15-00Z" (UTC; no
// colon, which Windows does not allow in names). Names sort as times do.
std::string BackupRunName(std::chrono::system_clock::time_point when);

// The manifest's text: a header line, then one tab-separated line per file.
// Tabs, line breaks and backslashes in paths are escaped.
std::string FormatBackupManifest(const std::vector<BackupEntry>& entries);
// Reads a manifest; false when text is not one.
bool ParseBackupManifest(std::string_view text, std::vector<BackupEntry>* entries);

// The path of a file below the accounts folder as backups name it: names joined
// by '/'. Empty when path does not lie below the accounts folder.
std::string AccountsRelativePath(const RosterStore& store, const std::string& path);

// Replaces the file at path with bytes, through the program's safe replace
// (never through a link; owner and permissions kept).
Status WriteFileBytes(ZTFileIO& io, const std::string& path, std::string_view bytes);

// The path of relative (names joined by '/') below folder (which ends with a
// separator), with the system's separators; false when relative is empty,
// absolute, or has an empty, "." or ".." name: such a path could lead out of
// the folder.
bool PathBelow(const std::string& folder, const std::string& relative, std::string* path);

// The backup of one update run. Nothing is created until the first Keep.
class UpdateBackup {
 public:
  explicit UpdateBackup(RosterContext& context) : context_(context) {}
  UpdateBackup(const UpdateBackup&) = delete;
  UpdateBackup& operator=(const UpdateBackup&) = delete;

  // Keeps old_bytes, the current content of the save file at path (below the
  // accounts folder), before the update replaces it with new_bytes. Fails, with
  // the reason, when it could not: the caller then leaves the file alone.
  Status Keep(const std::string& path, std::string_view old_bytes, std::string_view new_bytes);
  // The replacement of a kept file failed, so the file is as it was: its copy
  // and entry go.
  void Forget(const std::string& path);
  // Writes the manifest (when anything was kept) and removes the oldest runs
  // beyond the number to keep. Fails when the manifest could not be written.
  Status Finish();

  bool KeptAny() const { return !entries_.empty(); }
  const std::string& RunFolder() const { return run_folder_; }

 private:
  Status StartRun();
  Status CopyInto(const std::string& path, const std::string& backup, std::string_view old_bytes);

  RosterContext& context_;
  std::string run_folder_;  // with a trailing separator; empty until the first Keep
  std::vector<BackupEntry> entries_;
};

// Removes the oldest backup runs until at most keep remain.
void PruneBackups(RosterContext& context, uint32_t keep);

// The names of the backup runs, oldest first.
std::vector<std::string> BackupRunNames(RosterContext& context);

// Removes folder (ending with a separator) and everything below it.
Status RemoveFolderTree(Env& env, const std::string& folder);

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_UPDATE_BACKUPS_H_
