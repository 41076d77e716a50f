// The changes that the Edit Clans dialog makes to the clan table, as plain
// functions on the roster store so that they can run and be tested without it.
// None of them reads or writes an entry at or beyond a table's count, except
// that an addition writes the whole new row.
#ifndef ROSTERMILL_UI_CLAN_EDITS_H_
#define ROSTERMILL_UI_CLAN_EDITS_H_

#include <cstdint>
#include <string>

#include "core/roster_store.h"

namespace rm {

// Why the roster files could not hold name as a clan name (a comma ends a field
// of ClanList.bin, a ";" ends a player's clan line in PlyrList.bin, a line break
// ends a line), as a message for the user; empty when they can.
std::string ClanNameProblem(const std::string& name);
// The same for a prefix tag (a comma or a line break).
std::string ClanTagProblem(const std::string& tag);

// Why clan c (NotFound for a clan about to be added) may not take name, as a
// message for the user; empty when it may. Membership is held by name: a clan
// named like another one, or like the players who belong to no clan
// (DefaultClanName), would merge with it for good. what_happens ends the
// message ("The name was not changed.").
std::string ClanNameClash(const RosterStore& store, uint32_t c, const std::string& name,
                          const std::string& what_happens);

// Renames clan c (below NumClans). Its members (players whose PlayerClan is the
// old name) follow the new name, unless the old name is DefaultClanName or
// another clan still has it: then nobody's membership changes.
void RenameClan(RosterStore& store, uint32_t c, const std::string& name);

// Appends a clan with main faction main_faction, every reputation 0.0 and no
// flags. Returns its index, or NotFound when the table holds kMaxClans clans.
uint32_t AddClan(RosterStore& store, const std::string& name, const std::string& tag,
                 const std::string& main_faction);

// Appends a copy of clan source (below NumClans) under a new name and tag: main
// faction, all 200 reputations and the flags. Returns its index, or NotFound when
// the table is full or source is not a clan.
uint32_t CloneClan(RosterStore& store, uint32_t source, const std::string& name, const std::string& tag);

// Removes clan s and moves the later clans down one place with every column.
// Its members are released (StatusValidated in DefaultClanName) unless another
// clan keeps the name. Refused, changing nothing, when s is not a clan or is the
// only one. Returns whether it removed the clan.
bool RemoveClan(RosterStore& store, uint32_t s);

}  // namespace rm

#endif  // ROSTERMILL_UI_CLAN_EDITS_H_
