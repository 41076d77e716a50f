#include "operations/server_scan.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "operations/safe_name.h"
#include "platform/temporary_name.h"
#include "playerfiles/account_folders.h"
#include "playerfiles/character_lines.h"
#include "streams/flag_bits.h"

namespace rm {
namespace {

constexpr uint32_t kScanLimit = 1000;

// Whether a failed read or listing is worth telling the administrator: a file
// that vanished meanwhile, or a zero-byte file taken for an account folder, is
// part of a server's normal life.
bool WorthReporting(const Status& status) {
  return !status.ok() && !status.IsNotFound() && status.code() != Status::Code::kNotRegularFile;
}

std::string MoreThanMessage() {
  char text[96];
  std::snprintf(text, sizeof text, "More than %u players found on this server, aborting scan.", kScanLimit);
  return text;
}

// Steps 2 to 8 of the scan: the work lists. Returns false when the scan ends
// here (after its message, or because StopRequested was set: *stopped). The
// account folders that are there but could not be listed go to
// *unreadable_folders. Temporary files that a killed run left in the account
// folders are removed on the way.
bool CollectCharacterFiles(RosterContext& context, uint32_t folder_pause, bool* stopped,
                           std::vector<std::string>* unreadable_folders) {
  RosterStore& store = context.store;
  ZTFileIO& io = context.io;
  for (;;) {
    store.NumAccountFolders = 0;
    store.NumCharFiles = 0;
    if (!ListFolder(io, store.AccountsRoot).empty()) break;
    // Where the program looked, and why it found nothing there.
    const Status folder = context.env.ProbeFolder(store.AccountsRoot);
    context.window.ReportProblem("looked for the server's accounts in " + store.AccountsRoot + ": " +
                                 (folder.ok() ? std::string("the folder is empty") : folder.message()));
    context.env.ShowMessage("No server files found on this computer, aborting scan.");
    BrowseResult choice =
        BrowseForFile(io, "Find MP files", "accounts", "cfg", "Configuration", "", FileDialogKind::kOpen);
    if (choice.Chosen != 1 || choice.Folder.empty()) return false;
    store.AccountsRoot = choice.Folder;
  }
  const std::vector<FolderEntry>& root_entries = io.FolderEntries();
  if (root_entries.size() >= kScanLimit) {
    context.env.ShowMessage(MoreThanMessage());
    return false;
  }
  for (const FolderEntry& entry : root_entries) {
    if (entry.size == 0 && store.NumAccountFolders < kMaxAccountFolders) {
      store.AccountFolders[store.NumAccountFolders++] = entry.path + kPathSeparator;
    }
  }
  if (store.NumAccountFolders == 0) {
    context.window.ReportProblem("looked for account folders in " + store.AccountsRoot + ": it holds none");
    context.env.ShowMessage("No player folders found on this server, aborting scan.");
    return false;
  }
  for (uint32_t a = 0; a < store.NumAccountFolders && store.NumCharFiles < kScanLimit; ++a) {
    // The game server's user can write the account folders: a folder that has
    // become a link since the root was listed is not followed.
    Status listed;
    const std::string& folder = store.AccountFolders[a];
    const std::vector<FolderEntry>& entries = ListFolder(io, folder, LinkPolicy::kRefuse, &listed);
    if (WorthReporting(listed)) {
      context.window.ReportProblem(listed.message());
      unreadable_folders->push_back(folder);
    }
    if (entries.empty()) continue;
    if (folder_pause != 0) context.env.SleepMs(folder_pause);
    context.window.PumpMessages();
    if (store.StopRequested) {
      *stopped = true;
      return false;
    }
    for (const FolderEntry& entry : entries) {
      if (IsTemporaryFileName(entry.path.substr(folder.size()))) {
        if (!context.writes_nothing) context.env.DeleteFile(entry.path);
        continue;
      }
      if (entry.size >= 2047 && SplitPath(entry.path).Extension == ".fl") {
        store.CharFiles[store.NumCharFiles++] = entry.path;
        if (store.NumCharFiles >= kScanLimit) break;
      }
    }
  }
  if (store.NumCharFiles == 0) {
    context.env.ShowMessage("No players found on this server, aborting scan.");
    return false;
  }
  if (store.NumCharFiles >= kScanLimit) {
    context.env.ShowMessage(MoreThanMessage());
    return false;
  }
  return true;
}

}  // namespace

ScanResult ScanServer(RosterContext& context) {
  RosterStore& store = context.store;
  store.SelectedEntry = 0;
  store.ScanCompleted = false;
  const uint32_t folder_pause = store.PlayerDelayMs / 10;
  bool stopped = false;
  std::vector<std::string> unreadable_folders;
  if (!CollectCharacterFiles(context, folder_pause, &stopped, &unreadable_folders)) {
    return stopped ? ScanResult::kStopped : ScanResult::kAborted;
  }

  store.NameIndex.Clear(ZTTree::Seed::kWithRoot);
  for (uint32_t p = 0; p < store.NumPlayers; ++p) {
    store.PlayerScanFlags[p] = 0;
    store.PlayerFileSeen[p] = SaveFileSeen::kNotMet;
  }
  // Unreadable is not gone: a player whose save file, or account folder, is
  // there but cannot be read stays as recorded (seen, so not removed) and is
  // left out of the update, until a scan can read the file again.
  auto keep_unreadable = [&store](uint32_t p) {
    SetFlagBit(store.PlayerScanFlags[p], SeenInScan);
    store.PlayerFileSeen[p] = SaveFileSeen::kUnreadable;
  };
  for (uint32_t p = 0; p < store.NumPlayers; ++p) {
    for (const std::string& folder : unreadable_folders) {
      if (store.PlayerFile[p].compare(0, folder.size(), folder) == 0) keep_unreadable(p);
    }
  }
  std::unordered_map<std::string, uint32_t> first_player_with_file;
  for (uint32_t p = 0; p < store.NumPlayers; ++p) first_player_with_file.emplace(store.PlayerFile[p], p);
  auto keep_player_of_unreadable_file = [&](const std::string& file) {
    const auto known = first_player_with_file.find(file);
    if (known != first_player_with_file.end() && store.PlayerFileSeen[known->second] == SaveFileSeen::kNotMet) {
      keep_unreadable(known->second);
    }
  };
  bool told_roster_full = false;
  uint64_t line_bytes = 0;  // held by the line tables taken in this scan
  // FindPlayer by a map instead of a walk over the roster for every file: the
  // first index of each name, as FindPlayer gives it. Only this scan adds players
  // while it runs (a second scan cannot start from a handler), at the end.
  std::unordered_map<std::string, uint32_t> first_player_of;
  first_player_of.reserve(store.NumPlayers + store.NumCharFiles);
  for (uint32_t p = 0; p < store.NumPlayers; ++p) first_player_of.emplace(store.PlayerName[p], p);
  for (uint32_t i = 0; i < store.NumCharFiles; ++i) {
    if (store.PlayerDelayMs != 0) context.env.SleepMs(store.PlayerDelayMs);
    context.window.PumpMessages();
    if (store.StopRequested) return ScanResult::kStopped;
    // The work list may have been changed by a handler; read the path now.
    const std::string file = store.CharFiles[i];
    const ParsedCharacter parsed = ParseCharacterFile(context.io, file);
    if (WorthReporting(parsed.status)) {
      context.window.ReportProblem(parsed.status.message());
      keep_player_of_unreadable_file(file);
      continue;
    }
    std::string name = SafeName(parsed.name);
    if (name.empty()) continue;
    const uint64_t file_line_bytes = context.io.ParseTable().TextBytes();
    if (line_bytes + file_line_bytes > context.io.MaxRosterLineBytes()) {
      context.window.ReportProblem(file + ": not read: the lines of all save files together would pass " +
                                   std::to_string(context.io.MaxRosterLineBytes()) + " bytes");
      keep_player_of_unreadable_file(file);
      continue;
    }
    line_bytes += file_line_bytes;
    if (store.WindowShown) {
      char status[64];
      std::snprintf(status, sizeof status, "Player #%4u--> ", i);
      context.window.ShowStatus(status + name);
    }
    while (store.NameIndex.FindOrInsert(name)) name += ".";
    const auto known = first_player_of.find(name);
    uint32_t p = known == first_player_of.end() ? NotFound : known->second;
    if (p == NotFound) {
      if (store.NumPlayers >= kMaxPlayers) {
        // The roster is full: this character waits for a later scan, after the
        // removals of this one have made room.
        // Said once, and not during the scan of the window's initialisation,
        // which the window does not show.
        if (!told_roster_full && store.WindowShown) {
          char status[96];
          std::snprintf(status, sizeof status, "Roster full (%u players): new characters skipped.", kMaxPlayers);
          context.window.ReportProblem(status);
          told_roster_full = true;
        }
        continue;
      }
      p = store.NumPlayers++;
      store.InitPlayerSlot(p, name, file, store.DefaultClanName, StatusUnassigned);
      first_player_of.emplace(name, p);
    }
    store.PlayerFileSeen[p] = store.PlayerFile[p] == file ? SaveFileSeen::kInOwnFile : SaveFileSeen::kInOtherFile;
    SetFlagBit(store.PlayerScanFlags[p], SeenInScan);
    CommitParsedLines(store, context.io, p, parsed.file);
    if (store.AutoValidate == 1 && store.PlayerStatus[p] == StatusPending) store.PlayerStatus[p] = StatusValidated;
  }
  // The files of the players met in their own file were read a moment ago.
  context.helpers.RemoveMissingPlayers(MissingFileCheck::kSkipFilesJustRead);
  context.helpers.RemoveUnseenPlayers();
  if (store.WindowShown) {
    char status[64];
    std::snprintf(status, sizeof status, "Scan Complete. %u players found.", store.NumPlayers);
    context.window.ShowStatus(status);
    context.window.RefreshLists();
  }
  store.ScanCompleted = true;
  return ScanResult::kCompleted;
}

ScanResult ScanServerCommand(RosterContext& context) {
  LongOperationGuard guard(context);
  if (!guard.Acquired()) return ScanResult::kBusy;
  context.store.StopRequested = false;
  return ScanServer(context);
}

}  // namespace rm
