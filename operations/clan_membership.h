// Clan membership: the pass that matches character names against the clans'
// prefix tags, and the commands that validate characters and move them into and
// out of clans.
#ifndef ROSTERMILL_OPERATIONS_CLAN_MEMBERSHIP_H_
#define ROSTERMILL_OPERATIONS_CLAN_MEMBERSHIP_H_

#include <cstdint>
#include <string>

#include "operations/roster_context.h"

namespace rm {

// True when name starts with tag, compared case-insensitively (a name shorter
// than the tag never matches).
bool NameCarriesTag(const std::string& name, const std::string& tag);

// The membership pass: pending players and players of the default clan are matched
// anew against the tags in clan-table order; the first matching clan queues them
// (StatusPending), or makes them members at once when AutoValidate is 1. Players
// that no tag claims become validated members of the default clan.
void MatchClans(RosterStore& store);

// The player that an entry of the server list names (the entry without its
// three-character marker), or NotFound.
uint32_t PlayerOfServerListEntry(const RosterContext& context, const std::string& entry);

// Makes player p a validated member of the current clan. Returns false, changing
// nothing, when CurrentClan names no clan or p is not a player.
bool MakeMemberOfCurrentClan(RosterStore& store, uint32_t p);

// The selection commands. entry is the text of the selected list entry (for the
// server list with its three-character marker) and position its index in the
// list; an empty entry means nothing was selected, and nothing happens. Each ends
// with RefreshLists when an entry was selected. They return true when a player
// was changed.
bool AddToClan(RosterContext& context, const std::string& entry, int position);
bool RemoveFromClan(RosterContext& context, const std::string& entry, int position);
bool ValidateSelected(RosterContext& context, const std::string& entry, int position);

// Validates every pending player of the current clan, one by one in the list's
// alphabetical order, rebuilding the lists after each and once at the end.
// Returns the number validated.
uint32_t ValidateAll(RosterContext& context);

// Flips AutoValidate; returns the new value for the check box.
uint32_t ToggleAutoValidate(RosterStore& store);

// Makes clan index the current clan (ignored when it is not below NumClans) and
// rebuilds the lists.
void SelectCurrentClan(RosterContext& context, int index);

// BankCrc := text read as an unsigned decimal number; rebuilds the lists.
void SetBankCrc(RosterContext& context, const std::string& text);

// The three-character marker of a player in the server list.
std::string PlayerMarker(const RosterStore& store, uint32_t p);

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_CLAN_MEMBERSHIP_H_
