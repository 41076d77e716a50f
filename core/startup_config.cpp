#include "core/startup_config.h"

namespace rm {
namespace {

void SetClanReputations(RosterStore& store, uint32_t clan, float base) {
  for (uint32_t f = 0; f < kMaxFactions; ++f) {
    store.ClanRep[clan][f] = store.FactionNick[f] == store.ClanMainFaction[clan] ? 1.0f : base;
  }
}

void StoreClan(RosterStore& store, uint32_t c, const std::string& name, const std::string& main_faction,
               const std::string& tag) {
  store.ClanName[c] = name;
  store.ClanMainFaction[c] = main_faction;
  store.ClanTag[c] = tag;
  store.ClanFlags[c] = 0;
}

}  // namespace

std::string AccountsFolderBelow(const std::string& documents_folder) {
  std::string folder = documents_folder;
  for (const char* part : {"My Games", "Freelancer", "Accts", "MultiPlayer"}) {
    folder += kPathSeparator;
    folder += part;
  }
  folder += kPathSeparator;
  return folder;
}

std::string FolderWithSeparator(std::string folder) {
  while (!folder.empty() && (folder.back() == '/' || folder.back() == kPathSeparator)) folder.pop_back();
  return folder + kPathSeparator;
}

std::string CZT_Functions::ReadRegistryString(const std::string& key_path, const std::string& value_name) {
  std::string value = env_.ReadRegistryString(key_path, value_name);
  return value.size() < 260 ? value : std::string();
}

namespace {

// A folder the administrator named: made absolute against current, checked to
// be a folder. option names it in the status ("--accounts").
Status GivenFolder(Env& env, const std::string& option, const std::string& given, const std::string& current,
                   std::string* folder) {
  std::string path = IsAbsolutePath(given) ? given : current + kPathSeparator + given;
  Status status = env.ProbeFolder(path);
  if (!status.ok()) return Status(status.code(), option + " " + status.message());
  *folder = FolderWithSeparator(path);
  return Status::Ok();
}

}  // namespace

Status InitProgramFolders(RosterStore& store, Env& env, const std::string& program_dir, const std::string& accounts) {
  std::string current;
  Status current_status = env.CurrentFolder(&current);
  // Only a folder given as relative, or the program folder when none is given,
  // needs the current folder.
  const bool needs_current = program_dir.empty() || !IsAbsolutePath(program_dir) ||
                             (!accounts.empty() && !IsAbsolutePath(accounts));
  if (!current_status.ok() && needs_current) return current_status;
  store.ProgramFolder = current + kPathSeparator;
  CZT_Functions functions(env);
  std::string documents = functions.ReadRegistryString(kShellFoldersKey, "Personal");
  if (documents.empty() && accounts.empty()) {
    // Without the registry's value, the folder that the system itself names.
    // One that the system code page cannot hold is said so, rather than
    // scanning a folder of another name.
    Status status = env.DocumentsFolder(&documents);
    if (status.code() == Status::Code::kInvalidPath) return status;
  }
  store.AccountsRoot = AccountsFolderBelow(documents);
  if (!program_dir.empty()) {
    Status status = GivenFolder(env, "--program-dir", program_dir, current, &store.ProgramFolder);
    if (!status.ok()) return status;
  }
  if (!accounts.empty()) {
    Status status = GivenFolder(env, "--accounts", accounts, current, &store.AccountsRoot);
    if (!status.ok()) return status;
  }
  return Status::Ok();
}

void LoadFactions(RosterStore& store, ZTFileIO& io, const std::string& path) {
  store.NumFactions = 0;
  if (!io.FileExists(path)) return;
  io.SetParseText(io.ReadTextFile(path));
  while (io.ParseTextLeft() && store.NumFactions < kMaxFactions) {
    std::string nick = io.ReadToken();
    if (nick.empty()) continue;
    std::string name = io.ReadToken();
    store.FactionNick[store.NumFactions] = std::move(nick);
    store.FactionName[store.NumFactions] = std::move(name);
    ++store.NumFactions;
  }
}

void LoadBaseClans(RosterStore& store, ZTFileIO& io, const std::string& path) {
  store.NumClans = 0;
  if (!io.FileExists(path)) {
    io.env().ShowMessage("Base clans file not found, using defaults for ZEZ");
    StoreClan(store, 0, "Admin", "ss_adm_grp", "[SE]");
    SetClanReputations(store, 0, 0.91f);
    StoreClan(store, 1, "Freelancer", "ss_neu_grp", "[DefaultClan]");
    for (uint32_t f = 0; f < kMaxFactions; ++f) store.ClanRep[1][f] = 0.0f;
    store.NumClans = 2;
    return;
  }
  io.SetParseText(io.ReadTextFile(path));
  while (io.ParseTextLeft() && store.NumClans < kMaxClans) {
    // An empty line between records is skipped rather than shifting the fields
    // of every later clan; a record whose name is empty is a record all the same.
    if (io.SkipEmptyLine()) continue;
    std::string name = io.ReadToken();
    if (!io.ParseTextLeft()) break;  // the record ends before its main faction
    std::string main_faction = io.ReadToken();
    if (!io.ParseTextLeft()) break;  // the record ends before its tag
    std::string tag = io.ReadToken();
    const uint32_t c = store.NumClans;
    StoreClan(store, c, name, main_faction, tag);
    SetClanReputations(store, c, c == 0 ? 0.91f : 0.0f);
    ++store.NumClans;
  }
}

StartupLoading LoadStartupTables(RosterStore& store, ZTFileIO& io, QUIL_HelperFuncs& helpers) {
  StartupLoading loading;
  store.NumPlayers = 0;
  store.NumAccountFolders = 0;
  store.PlayerDelayMs = 0;
  LoadFactions(store, io, store.ProgramFolder + kFactionsFileName);
  helpers.SetListPaths();
  if (helpers.ClanListExists()) {
    loading.clan_list = helpers.LoadClanList();
  } else {
    LoadBaseClans(store, io, store.ProgramFolder + kBaseClansFileName);
  }
  if (!helpers.PlayerListExists()) return loading;
  loading.player_list = helpers.LoadPlayerList();
  loading.player_list_loaded = true;
  return loading;
}

}  // namespace rm
