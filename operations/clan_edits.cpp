/*
 * Changes the clan table of the roster store. The plain edits (rename, add, clone, remove) change
 * rows and players' memberships. The checked edits first test that the name and tag can be stored
 * and that the name is free, and they return the first refusal or an empty text once the change is
 * made. Membership is held by a clan's name, so a rename or removal moves players only when no
 * other clan shares the old name.
 */
#include "operations/clan_edits.h"

namespace rm {

namespace {

// Whether a clan other than c has this name.
bool OtherClanNamed(const RosterStore& store, uint32_t c, const std::string& name) {
  // Clan c is skipped so that its own name is no clash; with c as NotFound every clan is compared.
  for (uint32_t k = 0; k < store.NumClans; ++k)
    if (k != c && store.ClanName[k] == name) return true;
  return false;
}

// Writes every column of row c.
void WriteClanRow(RosterStore& store, uint32_t c, const std::string& name, const std::string& tag,
                  const std::string& main_faction, uint32_t flags, const std::array<float, kMaxFactions>& reps) {
  // Every column is written, so a reused row beyond the old count keeps nothing from a removed
  // clan.
  store.ClanName[c] = name;
  store.ClanTag[c] = tag;
  store.ClanMainFaction[c] = main_faction;
  store.ClanFlags[c] = flags;
  store.ClanRep[c] = reps;
}

}  // namespace

std::string ClanNameProblem(const std::string& name) {
  if (name.find_first_of(",;\r\n") == std::string::npos) return std::string();
  return "A clan name can not contain a comma, a semicolon or a line break:\r\n"
         "the roster files could not store it. The name was not changed.";
}

std::string ClanTagProblem(const std::string& tag) {
  if (tag.find_first_of(",\r\n") == std::string::npos) return std::string();
  return "A prefix tag can not contain a comma or a line break:\r\n"
         "the roster files could not store it. The tag was not changed.";
}

std::string ClanNameClash(const RosterStore& store, uint32_t c, const std::string& name,
                          const std::string& what_happens) {
  // The c < NumClans test keeps NotFound from reading a row; the default clan may be given its own
  // name again.
  const bool is_default_clan = c < store.NumClans && store.ClanName[c] == store.DefaultClanName;
  if (name == store.DefaultClanName && !is_default_clan) {
    return "\"" + name + "\" is the clan of the players who belong to no clan:\r\nno other clan can take its name. " +
           what_happens;
  }
  if (OtherClanNamed(store, c, name)) {
    return "Another clan is named \"" + name + "\":\r\ntwo clans of one name would share their members. " +
           what_happens;
  }
  return std::string();
}

void RenameClan(RosterStore& store, uint32_t c, const std::string& name) {
  if (c >= store.NumClans) return;
  // Copied before the row is overwritten, since the members are found by the old name.
  const std::string old_name = store.ClanName[c];
  store.ClanName[c] = name;
  // For example, with two clans named "A", renaming one to "B" leaves every player in "A", because
  // the other clan still holds that name.
  if (old_name == name || old_name == store.DefaultClanName || OtherClanNamed(store, c, old_name)) return;
  for (uint32_t p = 0; p < store.NumPlayers; ++p)
    if (store.PlayerClan[p] == old_name) store.PlayerClan[p] = name;
}

uint32_t AddClan(RosterStore& store, const std::string& name, const std::string& tag,
                 const std::string& main_faction) {
  if (store.NumClans >= kMaxClans) return NotFound;
  const uint32_t c = store.NumClans++;
  // The value-initialised array gives every reputation 0.0.
  WriteClanRow(store, c, name, tag, main_faction, 0, std::array<float, kMaxFactions>{});
  return c;
}

uint32_t CloneClan(RosterStore& store, uint32_t source, const std::string& name, const std::string& tag) {
  // source is checked against the count before it grows, so the row copied below is a real clan's.
  if (source >= store.NumClans || store.NumClans >= kMaxClans) return NotFound;
  const uint32_t c = store.NumClans++;
  WriteClanRow(store, c, name, tag, store.ClanMainFaction[source], store.ClanFlags[source], store.ClanRep[source]);
  return c;
}

bool RemoveClan(RosterStore& store, uint32_t s) {
  if (s >= store.NumClans || store.NumClans == 1) return false;
  const std::string name = store.ClanName[s];
  // Members are released only when no other clan keeps the name; otherwise they stay with the clan
  // of that name that remains.
  if (!OtherClanNamed(store, s, name)) {
    for (uint32_t p = 0; p < store.NumPlayers; ++p) {
      if (store.PlayerClan[p] != name) continue;
      store.PlayerStatus[p] = StatusValidated;
      store.PlayerClan[p] = store.DefaultClanName;
    }
  }
  // Each later row moves down one place. The old last row stays in memory but lies beyond the
  // reduced count.
  for (uint32_t c = s; c + 1 < store.NumClans; ++c) {
    store.ClanName[c] = store.ClanName[c + 1];
    store.ClanTag[c] = store.ClanTag[c + 1];
    store.ClanMainFaction[c] = store.ClanMainFaction[c + 1];
    store.ClanFlags[c] = store.ClanFlags[c + 1];
    store.ClanRep[c] = store.ClanRep[c + 1];
  }
  --store.NumClans;
  return true;
}

std::string AddClanChecked(RosterStore& store, const std::string& name, const std::string& tag,
                           const std::string& main_faction, uint32_t* added) {
  // All three checks are evaluated before the loop; the first non-empty message is returned, in
  // the order name, tag, clash. With NotFound as the clan, any existing clan of that name, or the
  // default clan's name, is a clash.
  for (const std::string& problem : {ClanNameProblem(name), ClanTagProblem(tag),
                                     ClanNameClash(store, NotFound, name, "The clan was not added.")}) {
    if (!problem.empty()) return problem;
  }
  // The full table is refused here with a message, so AddClan below never returns NotFound.
  if (store.NumClans >= kMaxClans) return kClanTableFullMessage;
  *added = AddClan(store, name, tag, main_faction);
  return std::string();
}

std::string CloneClanChecked(RosterStore& store, uint32_t source, const std::string& name, const std::string& tag,
                             uint32_t* added) {
  for (const std::string& problem : {ClanNameProblem(name), ClanTagProblem(tag),
                                     ClanNameClash(store, NotFound, name, "The clan was not added.")}) {
    if (!problem.empty()) return problem;
  }
  if (store.NumClans >= kMaxClans) return kClanTableFullMessage;
  *added = CloneClan(store, source, name, tag);
  return std::string();
}

std::string RenameClanChecked(RosterStore& store, uint32_t c, const std::string& name) {
  std::string problem = ClanNameProblem(name);
  // The clash test runs only for a name that can be stored.
  if (problem.empty()) problem = ClanNameClash(store, c, name, "The name was not changed.");
  if (problem.empty()) RenameClan(store, c, name);
  return problem;
}

std::string SetClanTagChecked(RosterStore& store, uint32_t c, const std::string& tag) {
  std::string problem = ClanTagProblem(tag);
  // A c beyond the table changes nothing, but the tag is still tested.
  if (problem.empty() && c < store.NumClans) store.ClanTag[c] = tag;
  return problem;
}

std::string RemoveClanChecked(RosterStore& store, uint32_t c) {
  // Only a real clan that is the last one is refused here; other indexes go to RemoveClan, which
  // makes its own checks.
  if (c < store.NumClans && store.NumClans == 1) return kOnlyClanMessage;
  RemoveClan(store, c);
  return std::string();
}

}  // namespace rm
