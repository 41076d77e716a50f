// What the backups of update runs hold, and putting a run's files back.
#ifndef ROSTERMILL_OPERATIONS_BACKUP_RESTORE_H_
#define ROSTERMILL_OPERATIONS_BACKUP_RESTORE_H_

#include <cstdint>
#include <string>
#include <vector>

#include "operations/roster_context.h"
#include "operations/update_backups.h"

namespace rm {

// One backup run as `backups` lists it.
struct BackupRunInfo {
  std::string name;  // the folder's name: the run's UTC date and time
  bool has_manifest = false;  // false: the run was cut short (a crash) or the manifest is damaged
  std::vector<BackupEntry> entries;
  uint64_t bytes = 0;  // the kept versions' sizes together
};

// Every backup run, oldest first.
std::vector<BackupRunInfo> ListBackupRuns(RosterContext& context);

// What became of one file of a restore.
enum class RestoreResult {
  kRestored,        // the kept version is back
  kAlreadyAsKept,   // the file holds the kept version already
  kChangedSince,    // the file changed since that run: left alone (unless forced)
  kKeptCopyDamaged, // the kept version is not what the manifest says: left alone
  kFailed,          // could not be read or written; the file is as it was
};

struct RestoredFile {
  std::string path;  // below the accounts folder, names joined by '/'
  RestoreResult result = RestoreResult::kFailed;
  Status status;  // the reason, for kFailed
};

struct RestoreRequest {
  std::string run;   // empty: the newest run
  std::string only;  // empty: every file; else a character's name (its save file) or a path of the manifest
  bool force = false;  // also put back files that changed since the run
};

// Puts the files of a backup run back with the same safe replace as every
// save: never through a link, only below the accounts folder, keeping each
// file's owner and permissions. A file that changed since the run (it holds
// neither the version the run wrote nor the kept one) is left alone unless
// forced. Fails (with nothing written) when the run does not exist, has no
// manifest (unless forced: then its files are put back as they are), or --only
// names nothing in it.
Status RestoreBackupRun(RosterContext& context, const RestoreRequest& request, std::vector<RestoredFile>* files);

const char* DescribeRestoreResult(RestoreResult result);

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_BACKUP_RESTORE_H_
