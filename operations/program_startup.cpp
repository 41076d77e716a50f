/*
 * Opens and closes the program folder around the window's run. OpenProgramFolder locks the folder,
 * removes leftover temporary files and then loads the roster; a run that writes nothing skips the
 * lock and the cleanup. Loading passes each roster file's reading to HandleRosterFileReading,
 * which turns an unreadable file into a failure and copies a damaged one beside itself.
 * RunInitialSequence resets the run settings, scans, parses the remaining save files and runs the
 * membership pass. SaveRosterOnClose writes both roster files and keeps the first failure.
 */
#include "operations/program_startup.h"

#include <vector>

#include "core/startup_config.h"
#include "platform/temporary_name.h"
#include "operations/clan_membership.h"
#include "playerfiles/character_lines.h"

namespace rm {

namespace {

// The file name at the end of path.
std::string NameOf(const std::string& path) { return path.substr(path.find_last_of("\\/") + 1); }

// Deals with what reading one roster file found: a file that cannot be read
// stops the program; a damaged one is kept beside itself and shown.
Status HandleRosterFileReading(RosterContext& context, const std::string& path, const RosterFileReading& reading) {
  // The failure keeps the reading's own status code, so the caller can still tell the kind of
  // error.
  if (!reading.read.ok()) {
    return Status(reading.read.code(), reading.read.message() +
                                           "; Rostermill stops here so that it does not replace the file. Run it as "
                                           "a user who can read and write the program folder's files.");
  }
  if (reading.damage.empty()) return Status::Ok();
  // A run that writes nothing only shows the message and makes no ".damaged" copy.
  if (context.writes_nothing) {
    context.env.ShowMessage(NameOf(path) + " is damaged: " + reading.damage + ". It was read as far as it goes.");
    return Status::Ok();
  }
  const std::string kept = path + ".damaged";
  ByteBuffer bytes;
  // The file is read again from disk, so the kept copy holds its bytes as they are, not as they
  // were parsed. If this read fails, its reason goes into the message instead.
  Status saved = context.env.ReadFile(path, ReadFileOptions(), &bytes);
  if (saved.ok()) {
    saved = context.io.WriteWholeFile(kept, COMPRESS_NONE, [&bytes](CCompressedFile& stream) {
      stream.WriteData(bytes.data(), static_cast<uint32_t>(bytes.size()));
    });
  }
  std::string message = NameOf(path) + " is damaged: " + reading.damage + ". It was read as far as it goes";
  message += saved.ok() ? ", and the damaged file is kept as " + NameOf(kept) + " in the program folder."
                        : "; the damaged file could not be kept (" + saved.message() + ").";
  context.env.ShowMessage(message);
  return Status::Ok();
}

}  // namespace

Status LockProgramFolder(RosterContext& context, std::unique_ptr<FileLock>* lock) {
  const std::string path = context.store.ProgramFolder + kLockFileName;
  Status status;
  *lock = context.env.LockFile(path, &status);
  // A lock already held gets its own message naming the folder. Any other failure is prefixed and
  // returned with its code.
  if (status.code() == Status::Code::kBusy) {
    return Status(status.code(), "Another Rostermill is running over the program folder " +
                                     context.store.ProgramFolder + " (it holds " + kLockFileName +
                                     "). Let it end, or end it, before starting this one.");
  }
  if (!status.ok()) return Status(status.code(), "cannot lock the program folder: " + status.message());
  // On success *lock owns the lock, and it is held only as long as the caller keeps that pointer
  // alive.
  return status;
}

void RemoveLeftoverTemporaryFiles(Env& env, const std::string& folder) {
  std::vector<std::string> leftovers;
  // Names are collected first and deleted only after ListFolder returns, so the folder is not
  // changed while it is being listed.
  env.ListFolder(folder, ListFolderOptions(), [&leftovers](const std::string& name, uint32_t) {
    if (IsTemporaryFileName(name)) leftovers.push_back(name);
    return true;
  });
  for (const std::string& name : leftovers) env.DeleteFile(folder + name);
}

Status LoadRosterAtStartup(RosterContext& context) {
  const StartupLoading loading = LoadStartupTables(context.store, context.io, context.helpers);
  // The clan list is handled first. If it cannot be read, the function returns before the player
  // list's reading is looked at.
  Status status = HandleRosterFileReading(context, context.store.ClanListPath, loading.clan_list);
  if (!status.ok()) return status;
  status = HandleRosterFileReading(context, context.store.PlayerListPath, loading.player_list);
  if (!status.ok()) return status;
  // Missing players are removed only when PlyrList.bin was actually loaded.
  if (loading.player_list_loaded) context.helpers.RemoveMissingPlayers();
  return Status::Ok();
}

Status OpenProgramFolder(RosterContext& context, std::unique_ptr<FileLock>* lock) {
  // Without writes there is no lock and no deletion, only the loading.
  if (context.writes_nothing) return LoadRosterAtStartup(context);
  Status status = LockProgramFolder(context, lock);
  if (!status.ok()) return status;
  RemoveLeftoverTemporaryFiles(context.env, context.store.ProgramFolder);
  return LoadRosterAtStartup(context);
}

ScanResult RunInitialSequence(RosterContext& context, bool window_shown) {
  RosterStore& store = context.store;
  store.PlayerDelayMs = 0;
  store.StopRequested = false;
  store.WindowShown = window_shown;
  store.AutoValidate = 0;
  store.CurrentClan = 0;
  store.SelectedEntry = 0;
  ScanResult result;
  {
    // The guard covers only the scan and is released before the parsing and the membership pass.
    LongOperationGuard guard(context);
    result = ScanServer(context);
  }
  // The players of PlyrList.bin get their save files' lines at start-up; the
  // scan has just read those of every player it met, so only the others are read
  // here, and each file is read once.
  ParsePlayerListFiles(store, context.io, PlayerListParse::kOnlyPlayersNotSeenInScan);
  MatchClans(store);
  context.window.RefreshLists();
  return result;
}

std::string RosterNotSavedMessage(const Status& failure) {
  return "The roster could not be saved: " + failure.message() +
         ". The roster files still hold what they held before; the changes of this session are not in them.";
}

Status SaveRosterOnClose(RosterContext& context) {
  RosterStore& store = context.store;
  // Setting StopRequested first lets any loop that checks it end before the roster files are
  // written.
  store.StopRequested = true;
  store.AutoValidate = 0;
  Status first_failure;
  // An empty table is not written at all. The player list is still attempted after a clan-list
  // failure, but only the first failure's status is returned.
  if (store.NumClans != 0 && !context.helpers.SaveClanList()) first_failure = context.io.LastStatus();
  if (store.NumPlayers != 0 && !context.helpers.SavePlayerList() && first_failure.ok()) {
    first_failure = context.io.LastStatus();
  }
  return first_failure;
}

}  // namespace rm
