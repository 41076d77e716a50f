/*
 * Lists the backup runs of update runs and puts a run's files back. ReadRun reads a run's manifest
 * through ReadWhole; when that manifest is missing or does not parse, it walks the run folder
 * instead. ListBackupRuns does this for each name that BackupRunNames gives. RestoreBackupRun
 * picks a run, narrows it to one entry when asked, and passes each entry to RestoreOne. RestoreOne
 * compares the kept copy and the current file with the manifest's sizes and hashes before it
 * writes. Each read refuses links and is capped at the io's largest save file size.
 */
#include "operations/backup_restore.h"

#include <algorithm>

#include "playerfiles/account_folders.h"
#include "playerfiles/save_file_io.h"

namespace rm {
namespace {

Status ReadWhole(RosterContext& context, const std::string& path, std::string* bytes) {
  ReadFileOptions options;
  options.links = LinkPolicy::kRefuse;
  options.max_bytes = context.io.MaxSaveFileBytes();
  ByteBuffer buffer;
  Status read = context.env.ReadFile(path, options, &buffer, nullptr);
  // bytes is filled whatever the status, so callers test the returned status before using it.
  bytes->assign(buffer.data(), buffer.size());
  return read;
}

// The files of a run without a manifest: every file below its folder.
void CollectFiles(Env& env, const std::string& folder, const std::string& relative, std::vector<BackupEntry>* entries) {
  ListFolderOptions options;
  options.links = LinkPolicy::kRefuse;
  std::vector<std::pair<std::string, uint32_t>> found;
  // Names are gathered first and walked only after the listing ends, so no nested folder is listed
  // while its parent's listing is still running.
  env.ListFolder(folder, options, [&](const std::string& name, uint32_t size) {
    if (name != "." && name != "..") found.emplace_back(name, size);
    return true;
  });
  for (const auto& [name, size] : found) {
    // Relative paths are joined with '/', while the folders on disk are joined with
    // kPathSeparator.
    const std::string path = relative.empty() ? name : relative + "/" + name;
    if (env.ProbeFolder(folder + name).ok()) {
      CollectFiles(env, folder + name + kPathSeparator, path, entries);
    } else if (name != kBackupManifestName) {
      BackupEntry entry;
      entry.path = path;
      entry.old_size = size;
      entries->push_back(entry);
    }
  }
}

BackupRunInfo ReadRun(RosterContext& context, const std::string& name) {
  BackupRunInfo run;
  run.name = name;
  const std::string folder = BackupsFolder(context.store) + name + kPathSeparator;
  std::string manifest;
  if (ReadWhole(context, folder + kBackupManifestName, &manifest).ok() &&
      ParseBackupManifest(manifest, &run.entries)) {
    run.has_manifest = true;
  } else {
    // Cleared so that entries left by a failed manifest parse do not mix with the walked ones.
    run.entries.clear();
    CollectFiles(context.env, folder, std::string(), &run.entries);
  }
  // For example, kept versions of 1000 and 500 bytes give a run of 1500 bytes.
  for (const BackupEntry& entry : run.entries) run.bytes += entry.old_size;
  return run;
}

// The manifest path of a character's save file, when it lies below the
// accounts folder.
std::string RelativeSavePath(const RosterStore& store, const std::string& name) {
  for (uint32_t p = 0; p < store.NumPlayers; ++p) {
    // The first player of that name whose save file lies below the accounts folder wins; players
    // of that name with files elsewhere are skipped.
    if (store.PlayerName[p] != name) continue;
    const std::string relative = AccountsRelativePath(store, store.PlayerFile[p]);
    if (!relative.empty()) return relative;
  }
  return std::string();
}

RestoredFile RestoreOne(RosterContext& context, const std::string& folder, const BackupEntry& entry, bool checked,
                        bool force) {
  RestoredFile file{entry.path, RestoreResult::kFailed, Status()};
  std::string kept_path;
  std::string target;
  // Both the kept copy and the target come from the same entry path, and each must stay below its
  // own root before anything is read.
  if (!PathBelow(folder, entry.path, &kept_path) || !PathBelow(context.store.AccountsRoot, entry.path, &target)) {
    file.status = Status(Status::Code::kInvalidPath, entry.path + ": not a path below the accounts folder");
    return file;
  }
  std::string kept;
  file.status = ReadWhole(context, kept_path, &kept);
  if (!file.status.ok()) return file;
  // The manifest's size and hash are compared only for a run with a manifest; a walked run has no
  // hashes to check.
  if (checked && (kept.size() != entry.old_size || HashFileBytes(kept) != entry.old_hash)) {
    file.result = RestoreResult::kKeptCopyDamaged;
    return file;
  }
  std::string current;
  Status read = ReadWhole(context, target, &current);
  // A missing target is not a failure here: it counts as a file that changed since the run.
  if (!read.ok() && read.code() != Status::Code::kNotFound) {
    file.status = read;
    return file;
  }
  if (read.ok() && current == kept) {
    file.result = RestoreResult::kAlreadyAsKept;
    return file;
  }
  // Only a file that still holds exactly what the run wrote (new_size and new_hash) is overwritten
  // without force. A deleted target makes as_written false, so it comes back only with force.
  const bool as_written = read.ok() && checked && current.size() == entry.new_size &&
                          HashFileBytes(current) == entry.new_hash;
  if (!as_written && !force) {
    file.result = RestoreResult::kChangedSince;
    return file;
  }
  file.status = WriteFileBytes(context.io, target, kept);
  // A failed write is reported in this file's result; the other entries are still tried.
  file.result = file.status.ok() ? RestoreResult::kRestored : RestoreResult::kFailed;
  return file;
}

}  // namespace

std::vector<BackupRunInfo> ListBackupRuns(RosterContext& context) {
  std::vector<BackupRunInfo> runs;
  for (const std::string& name : BackupRunNames(context)) runs.push_back(ReadRun(context, name));
  return runs;
}

Status RestoreBackupRun(RosterContext& context, const RestoreRequest& request, std::vector<RestoredFile>* files) {
  files->clear();
  std::vector<std::string> names = BackupRunNames(context);
  if (names.empty()) return Status(Status::Code::kNotFound, "no backups in " + BackupsFolder(context.store));
  // With no run named, the last name is taken as the newest one.
  const std::string name = request.run.empty() ? names.back() : request.run;
  if (std::find(names.begin(), names.end(), name) == names.end()) {
    return Status(Status::Code::kNotFound, "no backup run '" + name + "' in " + BackupsFolder(context.store));
  }
  const BackupRunInfo run = ReadRun(context, name);
  // A run without a readable manifest is refused as a whole unless forced, and nothing is written.
  if (!run.has_manifest && !request.force) {
    return Status(Status::Code::kChanged, "backup run " + name +
                                              " has no readable manifest (the run was cut short): nothing "
                                              "restored; --force puts its files back as they are");
  }
  std::string only = request.only;
  // only is tried first as a manifest path. When no entry has that path, it is taken as a
  // character name: for example, "Trent" becomes the path of Trent's save file below the accounts
  // folder. If neither form matches an entry, the request fails before any file is touched.
  if (!only.empty()) {
    const std::string relative = RelativeSavePath(context.store, only);
    const bool as_path = std::any_of(run.entries.begin(), run.entries.end(),
                                     [&](const BackupEntry& entry) { return entry.path == only; });
    if (!as_path) only = relative;
    if (only.empty() || std::none_of(run.entries.begin(), run.entries.end(),
                                     [&](const BackupEntry& entry) { return entry.path == only; })) {
      return Status(Status::Code::kNotFound, "backup run " + name + " holds no save file of '" + request.only + "'");
    }
  }
  const std::string folder = BackupsFolder(context.store) + name + kPathSeparator;
  for (const BackupEntry& entry : run.entries) {
    if (!only.empty() && entry.path != only) continue;
    // Each file's outcome is collected; the call returns Ok even when some files were left alone
    // or failed.
    files->push_back(RestoreOne(context, folder, entry, run.has_manifest, request.force));
  }
  return Status::Ok();
}

const char* DescribeRestoreResult(RestoreResult result) {
  switch (result) {
    case RestoreResult::kRestored: return "restored";
    case RestoreResult::kAlreadyAsKept: return "holds the kept version already";
    case RestoreResult::kChangedSince: return "changed since that run: left alone (--force puts it back)";
    case RestoreResult::kKeptCopyDamaged: return "its kept version is not the one the manifest names: left alone";
    case RestoreResult::kFailed: return "could not be restored";
  }
  // Reached only by a value outside the enumeration.
  return "unknown";
}

}  // namespace rm
