/*
 * Decides and changes which clan each player belongs to. MatchClans assigns players by matching
 * clan tags as name prefixes, ignoring case. The list actions turn a list entry into a player, set
 * PlayerStatus and PlayerClan, record the selected position and refresh the window's lists.
 * PlayerMarker gives the three-character prefix of each list entry, and PlayerOfServerListEntry
 * strips it again.
 */
#include "operations/clan_membership.h"

#include <algorithm>
#include <vector>

#include "operations/roster_lists.h"
#include "streams/text_numbers.h"

namespace rm {
namespace {

// Only ASCII letters are folded.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The player that a list entry names, or NotFound.
uint32_t PlayerOfEntry(RosterContext& context, const std::string& text) {
  return context.helpers.FindPlayer(text);
}

// The current clan's name, or null when CurrentClan names no clan.
const std::string* CurrentClanName(const RosterStore& store) {
  if (store.CurrentClan < 0 || static_cast<uint32_t>(store.CurrentClan) >= store.NumClans) return nullptr;
  return &store.ClanName[store.CurrentClan];
}

}  // namespace

// A prefix test that ignores case: the tag "[tag]" matches the name "[TAG]Bob". An empty tag
// matches every name.
bool NameCarriesTag(const std::string& name, const std::string& tag) {
  if (name.size() < tag.size()) return false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (Lower(name[i]) != Lower(tag[i])) return false;
  }
  return true;
}

void MatchClans(RosterStore& store) {
  for (uint32_t p = 0; p < store.NumPlayers; ++p) {
    // Players of the default clan and pending players become unassigned so they are matched anew;
    // validated members of other clans keep their clan.
    if (store.PlayerClan[p] == store.DefaultClanName || store.PlayerStatus[p] == StatusPending) {
      store.PlayerStatus[p] = StatusUnassigned;
    }
    for (uint32_t c = 0; c < store.NumClans; ++c) {
      if (!NameCarriesTag(store.PlayerName[p], store.ClanTag[c])) continue;
      // Once a tag matches, the status is no longer unassigned, so the first clan in table order
      // whose tag matches gives the clan.
      if (store.PlayerStatus[p] == StatusUnassigned) {
        store.PlayerStatus[p] = StatusPending;
        store.PlayerClan[p] = store.ClanName[c];
      }
      // With AutoValidate at 1, every tag match leaves the player validated, including a pending
      // player just assigned above.
      if (store.AutoValidate == 1) store.PlayerStatus[p] = StatusValidated;
    }
  }
  // Players no tag matched go back to the default clan, validated; default-clan members are always
  // validated.
  for (uint32_t p = 0; p < store.NumPlayers; ++p) {
    if (store.PlayerClan[p] == store.DefaultClanName) store.PlayerStatus[p] = StatusValidated;
    if (store.PlayerStatus[p] == StatusUnassigned) {
      store.PlayerStatus[p] = StatusValidated;
      store.PlayerClan[p] = store.DefaultClanName;
    }
  }
}

uint32_t PlayerOfServerListEntry(const RosterContext& context, const std::string& entry) {
  // The first three characters skipped are the length of every PlayerMarker prefix; a shorter
  // entry names no player.
  return entry.size() > 3 ? context.helpers.FindPlayer(entry.substr(3)) : NotFound;
}

bool MakeMemberOfCurrentClan(RosterStore& store, uint32_t p) {
  const std::string* clan = CurrentClanName(store);
  // NotFound as p fails the count test, so nothing changes for an unknown entry.
  if (clan == nullptr || p >= store.NumPlayers) return false;
  store.PlayerStatus[p] = StatusValidated;
  store.PlayerClan[p] = *clan;
  return true;
}

bool AddToClan(RosterContext& context, const std::string& entry, int position) {
  if (entry.empty()) return false;
  // The position is recorded and the lists refreshed even when no player is found.
  context.store.SelectedEntry = position;
  const bool changed = MakeMemberOfCurrentClan(context.store, PlayerOfServerListEntry(context, entry));
  context.window.RefreshLists();
  return changed;
}

bool RemoveFromClan(RosterContext& context, const std::string& entry, int position) {
  if (entry.empty()) return false;
  RosterStore& store = context.store;
  store.SelectedEntry = position;
  uint32_t p = PlayerOfEntry(context, entry);
  if (p != NotFound) {
    store.PlayerStatus[p] = StatusValidated;
    store.PlayerClan[p] = store.DefaultClanName;
  }
  context.window.RefreshLists();
  return p != NotFound;
}

bool ValidateSelected(RosterContext& context, const std::string& entry, int position) {
  if (entry.empty()) return false;
  RosterStore& store = context.store;
  store.SelectedEntry = position;
  uint32_t p = PlayerOfEntry(context, entry);
  if (p != NotFound) store.PlayerStatus[p] = StatusValidated;
  context.window.RefreshLists();
  return p != NotFound;
}

uint32_t ValidateAll(RosterContext& context) {
  RosterStore& store = context.store;
  // The players of "Awaiting Validation" in the list's order. They are validated
  // by index, so that two players of the same name are both validated and the
  // command always ends.
  std::vector<uint32_t> awaiting = AwaitingPlayers(store, store.CurrentClan);
  uint32_t validated = 0;
  for (uint32_t p : awaiting) {
    // The loop stops at the first player with an empty name, leaving the later ones awaiting.
    if (store.PlayerName[p].empty()) break;
    store.PlayerStatus[p] = StatusValidated;
    ++validated;
    context.window.RefreshLists();
  }
  // Refreshed once more after the loop, so the lists are refreshed even when nobody was awaiting.
  context.window.RefreshLists();
  return validated;
}

uint32_t ToggleAutoValidate(RosterStore& store) {
  // Any non-zero value turns into 0.
  store.AutoValidate = store.AutoValidate == 0 ? 1 : 0;
  return store.AutoValidate;
}

void SelectCurrentClan(RosterContext& context, int index) {
  // An index outside the table keeps the current clan, but the lists are still refreshed.
  if (index >= 0 && static_cast<uint32_t>(index) < context.store.NumClans) context.store.CurrentClan = index;
  context.window.RefreshLists();
}

void SetBankCrc(RosterContext& context, const std::string& text) {
  context.store.BankCrc = TextToUInt(text);
  context.window.RefreshLists();
}

std::string PlayerMarker(const RosterStore& store, uint32_t p) {
  // Tested first, so a default-clan player shows "F=>" whatever the status; any status other than
  // validated or pending shows ">>>".
  if (store.PlayerClan[p] == store.DefaultClanName) return "F=>";
  if (store.PlayerStatus[p] == StatusValidated) return "M=>";
  if (store.PlayerStatus[p] == StatusPending) return "==>";
  return ">>>";
}

}  // namespace rm
