/*
 * Carries out the clan and rep commands on the roster, and the __complete listing.
 * RunClanCommandLine refuses wrong usage first. It then lets RunRosterCommand open and start the
 * session, and calls Act, which dispatches on the command's name: clan list and clan add work
 * without an existing clan, and every other command looks its clan up by args[0] first. Each edit
 * goes through a checked operation whose non-empty result string is the reason it was refused.
 * Only after an edit does the membership pass run again, and only then does the outcome ask for a
 * save. CompleteCommand opens a session that writes nothing and never starts it, so it lists the
 * names as the roster files hold them.
 */
#include "app/cli/clan_commands.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "app/cli/cli_session.h"
#include "app/cli/console_output.h"
#include "app/cli/json_output.h"
#include "operations/clan_edits.h"
#include "operations/clan_membership.h"
#include "operations/roster_lists.h"

namespace rm::cli {
namespace {

// A reputation as the command line takes it: a decimal number from -1 to 1.
bool ParseReputation(const std::string& text, float* value) {
  // An empty text must be refused here: strtod would read no characters, leave end at the
  // terminator and give 0, so "" would pass as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  // Trailing text such as "0.5x" stops strtod before the end, and the range is inclusive, so -1
  // and 1 are accepted; "5e-1" passes every check as 0.5.
  if (*end != '\0' || !std::isfinite(number) || number < -1.0 || number > 1.0) return false;
  // strtod also reads hexadecimal numbers, "inf" and "nan": only decimals here.
  if (text.find_first_not_of("+-.0123456789eE") != std::string::npos) return false;
  *value = static_cast<float>(number);
  return true;
}

std::string FlagNames(uint32_t flags) {
  std::string names;
  const std::pair<uint32_t, const char*> bits[] = {
      {ClanFlagAdmin, "admin"}, {ClanFlagBank, "bank"}, {ClanFlagFreelancer, "freelancer"}};
  for (const auto& [bit, name] : bits) {
    // Each ClanFlag constant is used as a bit position, not a mask: a flag is set when that bit of
    // flags is 1. Names are joined with commas in the order of bits, and no set bit gives "none".
    if (((flags >> bit) & 1u) == 0) continue;
    if (!names.empty()) names += ",";
    names += name;
  }
  return names.empty() ? "none" : names;
}

void PrintClanTable(const RosterStore& store, const QUIL_HelperFuncs& helpers) {
  for (uint32_t c = 0; c < store.NumClans; ++c) {
    // An empty display name means the main faction's nickname matched no loaded faction, and the
    // line says so in place of a name.
    const std::string faction = helpers.FactionNameOf(store.ClanMainFaction[c]);
    // The two counts are the sizes of the lists that MemberPlayers and AwaitingPlayers build for
    // clan c, which they take as an int index.
    Print("%s\n  tag %s  main faction %s (%s)  flags %s  %zu members  %zu awaiting validation\n",
          store.ClanName[c].c_str(), store.ClanTag[c].c_str(), store.ClanMainFaction[c].c_str(),
          faction.empty() ? "not in QUIL_Factions.txt" : faction.c_str(), FlagNames(store.ClanFlags[c]).c_str(),
          MemberPlayers(store, static_cast<int>(c)).size(), AwaitingPlayers(store, static_cast<int>(c)).size());
  }
}

void PrintReputations(const RosterStore& store, uint32_t c) {
  // One line per loaded faction, in store order; the float reputation is widened to double for %f.
  for (uint32_t f = 0; f < store.NumFactions; ++f) {
    Print("%-20s %-32s %f\n", store.FactionNick[f].c_str(), store.FactionName[f].c_str(),
          static_cast<double>(store.ClanRep[c][f]));
  }
}

// The faction of a nickname, or of a display name when no nickname matches.
uint32_t FindFaction(const QUIL_HelperFuncs& helpers, const std::string& name) {
  const uint32_t f = helpers.FindFactionByNick(name);
  // Nicknames win: a name that is one faction's nickname and another faction's display name finds
  // the first faction.
  return f != NotFound ? f : helpers.FindFactionByName(name);
}

int NoFaction(const std::string& name) {
  return Fail("no faction '" + name + "' in QUIL_Factions.txt (by nickname or display name)");
}

// The clan commands' work, once the session has started; reputation is the
// value of rep set and rep set-all. edited is set when the clan table changed.
int Act(const ParsedCommandLine& line, CliSession& session, float reputation, bool* edited) {
  RosterContext& context = session.context();
  RosterStore& store = session.store();
  QUIL_HelperFuncs& helpers = context.helpers;
  const std::string& command = line.command->name;
  const std::vector<std::string>& args = line.arguments;

  // clan list and clan add come before the clan lookup, because list has no arguments and add's
  // args[0] is the clan still to be made.
  if (command == "clan list") {
    if (line.common.json) {
      PrintText(ClansJson(store, helpers));
    } else {
      PrintClanTable(store, helpers);
    }
    return kExitOk;
  }
  if (command == "clan add") {
    std::string faction = kNewClanMainFaction;
    if (line.Has("--faction")) {
      faction = line.Value("--faction");
      // Only an explicit --faction is checked, and only by nickname; the default
      // kNewClanMainFaction is taken as it is.
      if (helpers.FindFactionByNick(faction) == NotFound) return NoFaction(faction);
    }
    uint32_t added = NotFound;
    // AddClanChecked returns an empty string on success and writes the new clan's index to added,
    // which the message below reads the tag from.
    std::string problem = AddClanChecked(store, args[0], line.Value("--tag"), faction, &added);
    if (!problem.empty()) return Fail(OneLine(problem));
    *edited = true;
    Print("Added clan %s (tag %s, main faction %s)\n", args[0].c_str(), store.ClanTag[added].c_str(),
          faction.c_str());
    return kExitOk;
  }

  // Every remaining command names an existing clan in args[0]; an unknown name fails before
  // anything is changed.
  const uint32_t c = helpers.FindClan(args[0]);
  if (c == NotFound) return Fail("no clan named '" + args[0] + "'");
  // rep show returns before edited is set, so RunClanCommandLine asks for no save.
  if (command == "rep show") {
    if (line.common.json) {
      PrintText(ReputationsJson(store, c));
    } else {
      PrintReputations(store, c);
    }
    return kExitOk;
  }
  std::string problem;
  if (command == "clan clone") {
    uint32_t added = NotFound;
    problem = CloneClanChecked(store, c, args[1], line.Value("--tag"), &added);
    if (problem.empty()) Print("Added clan %s, a copy of %s\n", args[1].c_str(), args[0].c_str());
  } else if (command == "clan rename") {
    problem = RenameClanChecked(store, c, args[1]);
    if (problem.empty()) Print("Renamed clan %s to %s\n", args[0].c_str(), args[1].c_str());
  } else if (command == "clan set") {
    // The faction is checked before the tag is set, so an unknown faction leaves the tag unchanged
    // too; a refused tag in turn keeps the faction from being set.
    if (line.Has("--faction") && helpers.FindFactionByNick(line.Value("--faction")) == NotFound) {
      return NoFaction(line.Value("--faction"));
    }
    if (line.Has("--tag")) problem = SetClanTagChecked(store, c, line.Value("--tag"));
    if (problem.empty() && line.Has("--faction")) store.ClanMainFaction[c] = line.Value("--faction");
    if (problem.empty()) {
      Print("Clan %s: tag %s, main faction %s\n", args[0].c_str(), store.ClanTag[c].c_str(),
            store.ClanMainFaction[c].c_str());
    }
  } else if (command == "clan remove") {
    problem = RemoveClanChecked(store, c);
    if (problem.empty()) Print("Removed clan %s\n", args[0].c_str());
  } else if (command == "rep set" || command == "rep set-all") {
    const float value = reputation;
    if (command == "rep set-all") {
      // fill sets every entry of the clan's row, whatever NumFactions is.
      store.ClanRep[c].fill(value);
      Print("%s: every reputation %f\n", args[0].c_str(), static_cast<double>(value));
    } else {
      // FACTION may be a nickname or a display name here, unlike the --faction of clan add and
      // clan set.
      const uint32_t f = FindFaction(helpers, args[1]);
      if (f == NotFound) return NoFaction(args[1]);
      store.ClanRep[c][f] = value;
      Print("%s: reputation towards %s %f\n", args[0].c_str(), store.FactionNick[f].c_str(),
            static_cast<double>(value));
    }
  }
  // An empty problem here means the edit was made; rep set and rep set-all reach this point with
  // no checked operation at all.
  if (!problem.empty()) return Fail(OneLine(problem));
  *edited = true;
  return kExitOk;
}

}  // namespace

int RunClanCommandLine(Env& env, const ParsedCommandLine& line) {
  // Wrong usage ends the command before the roster is read.
  const std::string& command = line.command->name;
  // clan set with neither option would change nothing, so it is a usage error, found before any
  // roster file is opened.
  if (command == "clan set" && !line.Has("--tag") && !line.Has("--faction")) {
    return UsageError("clan set needs --tag TAG or --faction NICK");
  }
  float value = 0;
  // VALUE is the last argument of both rep commands; ParseCommandLine has already checked their
  // argument counts, so back() exists.
  if ((command == "rep set" || command == "rep set-all") && !ParseReputation(line.arguments.back(), &value)) {
    return UsageError("a reputation is a number from -1 to 1, not '" + line.arguments.back() + "'");
  }
  env.CatchStopRequests();
  // act_when_stopped is false: a stop signal during the scan ends the command before Act runs.
  return RunRosterCommand(env, line, false, [&](CliSession& session, ScanResult) {
    bool edited = false;
    const int status = Act(line, session, value, &edited);
    // As the main window does after the Edit Clans dialog: tags and names
    // changed, so the membership pass runs again before the roster is saved.
    if (edited) MatchClans(session.store());
    // A refused edit changed nothing: the roster files stay as they were.
    return CommandOutcome{status, edited};
  });
}

int CompleteCommand(Env& env, const ParsedCommandLine& line) {
  // arguments[0] exists because __complete takes exactly one argument.
  const std::string& what = line.arguments[0];
  if (what != "clans" && what != "characters") return UsageError("__complete takes clans or characters");
  // Open without Start means no scan and no membership pass, so the names are those in the roster
  // files.
  CliSession session(env, line.common, /*writes_nothing=*/true);
  Status opened = session.Open();
  if (!opened.ok()) return Fail(opened.message());
  const RosterStore& store = session.store();
  if (what == "clans") {
    for (uint32_t c = 0; c < store.NumClans; ++c) Print("%s\n", store.ClanName[c].c_str());
  } else {
    for (uint32_t p = 0; p < store.NumPlayers; ++p) Print("%s\n", store.PlayerName[p].c_str());
  }
  return kExitOk;
}

}  // namespace rm::cli
