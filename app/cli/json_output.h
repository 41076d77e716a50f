// The results of list, clan list, rep show and report as JSON documents, for
// scripts and bots. Names are given as the roster stores them, in UTF-8: a byte
// that is not part of a UTF-8 character appears as the four characters \xHH, so
// that nothing is dropped or replaced. The documents are printed in ASCII (other
// characters as \u escapes), which no terminal takes for a control sequence.
#ifndef ROSTERMILL_APP_CLI_JSON_OUTPUT_H_
#define ROSTERMILL_APP_CLI_JSON_OUTPUT_H_

#include <cstdint>
#include <string>
#include <vector>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "operations/player_update.h"

namespace rm::cli {

// A stored name as a UTF-8 string (see above). On Windows the roster holds
// names in the system code page; they are converted first.
std::string NameForJson(const std::string& stored);

// The server list (marker, name, clan, status of each character, in list
// order) and the members and characters awaiting validation of the current
// clan.
std::string ListsJson(const RosterStore& store);
// Every clan: name, tag, main faction, flags, numbers of members and of
// characters awaiting validation.
std::string ClansJson(const RosterStore& store, const QUIL_HelperFuncs& helpers);
// Clan c's reputation towards each faction.
std::string ReputationsJson(const RosterStore& store, uint32_t c);
// Player p's report: name, save file, its lines, the total assets.
std::string ReportJson(const RosterStore& store, uint32_t p);
// An update's preview: each file that would change, with its changes, and the
// counts of the run.
std::string PreviewJson(const std::vector<PlannedFileChange>& planned, const UpdateSummary& summary);

}  // namespace rm::cli

#endif  // ROSTERMILL_APP_CLI_JSON_OUTPUT_H_
