/*
 * Turns the roster store's factions, clans, server list and player report into console text
 * through Print and PrintText. Every printer reads the store's parallel arrays by index, only up
 * to NumFactions or NumClans. PrintRoster and PrintLists print the same server-list block and
 * differ only in which clans' member and awaiting lists follow. PrintReport strips the report's
 * CRLF line ends before printing.
 */
#include "app/cli/roster_printing.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/cli/console_output.h"
#include "operations/roster_lists.h"
#include "playerfiles/player_report.h"

namespace rm::cli {
namespace {

void PrintNames(const char* title, const RosterStore& store, const std::vector<uint32_t>& players) {
  Print("  %s (%zu):\n", title, players.size());
  for (uint32_t p : players) Print("    %s\n", store.PlayerName[p].c_str());
}

void PrintClanLists(const RosterStore& store, int clan) {
  // Any index outside 0 to NumClans-1, a negative CurrentClan included, prints nothing, so callers
  // need not check it first.
  if (clan < 0 || static_cast<uint32_t>(clan) >= store.NumClans) return;
  Print("Clan %s (tag %s)\n", store.ClanName[clan].c_str(), store.ClanTag[clan].c_str());
  PrintNames("Clan Members", store, MemberPlayers(store, clan));
  PrintNames("Awaiting Validation", store, AwaitingPlayers(store, clan));
}

}  // namespace

void PrintFactions(const RosterStore& store) {
  Print("%u factions:\n", store.NumFactions);
  for (uint32_t f = 0; f < store.NumFactions; ++f) {
    Print("  %-16s %s\n", store.FactionNick[f].c_str(), store.FactionName[f].c_str());
  }
}

void PrintClans(const RosterStore& store) {
  Print("%u clans:\n", store.NumClans);
  for (uint32_t c = 0; c < store.NumClans; ++c) {
    Print("  %-20s tag %-14s main faction %s\n", store.ClanName[c].c_str(), store.ClanTag[c].c_str(),
                store.ClanMainFaction[c].c_str());
  }
}

void PrintRoster(const RosterStore& store) {
  std::vector<std::string> entries = ServerListEntries(store);
  Print("Freelancer Server Player's List (%zu):\n", entries.size());
  for (const std::string& entry : entries) Print("  %s\n", entry.c_str());
  // Every clan follows, in index order from 0 to NumClans-1.
  for (uint32_t c = 0; c < store.NumClans; ++c) PrintClanLists(store, static_cast<int>(c));
}

void PrintLists(const RosterStore& store) {
  std::vector<std::string> entries = ServerListEntries(store);
  Print("Freelancer Server Player's List (%zu):\n", entries.size());
  for (const std::string& entry : entries) Print("  %s\n", entry.c_str());
  PrintClanLists(store, store.CurrentClan);
}

void PrintReport(const RosterStore& store, uint32_t p) {
  std::string report = BuildPlayerReport(store, p);
  std::string plain;
  for (std::size_t i = 0; i < report.size(); ++i) {
    // Only the CR of a CR LF pair is dropped; a lone CR, or one that ends the report, is kept, so
    // "a\r\nb\r" prints as "a\nb\r".
    if (report[i] == '\r' && i + 1 < report.size() && report[i + 1] == '\n') continue;
    plain.push_back(report[i]);
  }
  PrintText(plain);
}

}  // namespace rm::cli
