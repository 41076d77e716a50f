// The changes that the Edit Clans dialog and the command line make to the clan
// table, as plain functions on the roster store: the same rules, refusals and
// messages for both. None of them reads or writes an entry at or beyond a
// table's count, except that an addition writes the whole new row.
#ifndef ROSTERMILL_OPERATIONS_CLAN_EDITS_H_
#define ROSTERMILL_OPERATIONS_CLAN_EDITS_H_

#include <cstdint>
#include <string>

#include "core/roster_store.h"

namespace rm {

inline constexpr char kOnlyClanMessage[] =
    "You can not delete all of the clans,\r\nadd a new clan before trying to remove this clan.";
inline constexpr char kClanTableFullMessage[] =
    "The roster holds at most 200 clans:\r\nremove a clan before adding or cloning another.";
// The main faction of a clan made with "Add Clan".
inline constexpr char kNewClanMainFaction[] = "li_n_grp";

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

// --- the checked edits: each returns the message that refuses it (nothing
// changed), or an empty text when it was made ---

// "Add Clan" (every reputation 0.0, no flags, main_faction) or, with a source
// clan, "Clone Clan": the name and tag must be storable, the name free, and the
// table not full. *added receives the new clan's index.
std::string AddClanChecked(RosterStore& store, const std::string& name, const std::string& tag,
                           const std::string& main_faction, uint32_t* added);
std::string CloneClanChecked(RosterStore& store, uint32_t source, const std::string& name, const std::string& tag,
                             uint32_t* added);
// A new name for clan c: storable and free (see RenameClan for the members).
std::string RenameClanChecked(RosterStore& store, uint32_t c, const std::string& name);
// A new prefix tag for clan c: storable.
std::string SetClanTagChecked(RosterStore& store, uint32_t c, const std::string& tag);
// "Remove Clan": never the only clan.
std::string RemoveClanChecked(RosterStore& store, uint32_t c);

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_CLAN_EDITS_H_
