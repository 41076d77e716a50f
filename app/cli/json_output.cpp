/*
 * Turns roster data into indented JSON documents for list, clan list, rep show, report and the
 * update preview. Each text value goes through NameForJson. On Windows it first converts from the
 * system code page; it then replaces each byte that is not part of a valid UTF-8 character with a
 * literal \xHH, so the JSON library only receives valid UTF-8. ordered_json keeps keys in
 * insertion order. Document dumps the result with a two-space indent and ensure_ascii, and ends it
 * with a newline.
 */
#include "app/cli/json_output.h"

#include <charconv>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "operations/clan_membership.h"
#include "operations/roster_lists.h"
#include "playerfiles/player_report.h"

#ifdef _WIN32
#include "platform/win32_text.h"
#endif

namespace rm::cli {
namespace {

// Keys in the order written, as a reader expects them.
using json = nlohmann::ordered_json;

// The length of the UTF-8 character at text[i], or 0 when the bytes there are
// not one (overlong forms, surrogates and values above U+10FFFF included).
std::size_t Utf8CharacterLength(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  // Lead bytes 0x80–0xC1 (continuation bytes and overlong two-byte leads) and 0xF5–0xFF fall
  // through to the else branch and give 0.
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    // The second byte's range is narrowed where it matters. After E0 it must be A0–BF (else
    // overlong), after ED 80–9F (else a surrogate), after F0 90–BF (else overlong) and after F4
    // 80–8F (else above U+10FFFF). For example, ED A0 80 would be U+D800 and gives 0.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the text counts as invalid.
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

std::string EscapeInvalidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t length = Utf8CharacterLength(text, i);
    // Only the bad byte is escaped, and scanning resumes at the next byte, so a valid character
    // after a bad lead is kept: C3 41 gives \xC3 and then A.
    if (length == 0) {
      char escaped[5];
      // Five bytes hold the four characters \xHH plus the terminator.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(text[i]));
      out += escaped;
      ++i;
    } else {
      out.append(text.substr(i, length));
      i += length;
    }
  }
  return out;
}

// A single-precision reputation as the shortest decimal that reads back as it
// (0.1, not 0.10000000149011612).
double ShortestDecimal(float value) {
  char text[32];
  // to_chars on a float writes the shortest digits that read back as that float. Parsing those
  // digits as a double gives 0.1 rather than the float's exact value 0.10000000149011612.
  auto result = std::to_chars(text, text + sizeof text, value);
  double shortest = 0;
  std::from_chars(text, result.ptr, shortest);
  return shortest;
}

const char* StatusName(uint32_t status) {
  // Any status other than pending or validated, unknown values included, is reported as "none".
  switch (status) {
    case StatusPending:
      return "awaiting validation";
    case StatusValidated:
      return "validated";
    default:
      return "none";
  }
}

json Names(const RosterStore& store, const std::vector<uint32_t>& players) {
  json names = json::array();
  for (uint32_t p : players) names.push_back(NameForJson(store.PlayerName[p]));
  return names;
}

std::string Document(const json& document) {
  return document.dump(2, ' ', /*ensure_ascii=*/true) + "\n";
}

}  // namespace

std::string NameForJson(const std::string& stored) {
#ifdef _WIN32
  std::string utf8;
  // If conversion fails, the stored bytes are escaped as they are.
  if (SystemTextToUtf8(stored, &utf8)) return EscapeInvalidUtf8(utf8);
#endif
  return EscapeInvalidUtf8(stored);
}

std::string ListsJson(const RosterStore& store) {
  json server_list = json::array();
  for (uint32_t p : ServerListPlayers(store)) {
    server_list.push_back({{"marker", PlayerMarker(store, p)},
                           {"name", NameForJson(store.PlayerName[p])},
                           {"clan", NameForJson(store.PlayerClan[p])},
                           {"status", StatusName(store.PlayerStatus[p])}});
  }
  json document = {{"server_list", server_list}};
  const int c = store.CurrentClan;
  // The clan object is added only when CurrentClan is a valid index; a negative or out-of-range
  // value leaves it out.
  if (c >= 0 && static_cast<uint32_t>(c) < store.NumClans) {
    document["clan"] = {{"name", NameForJson(store.ClanName[c])},
                        {"tag", NameForJson(store.ClanTag[c])},
                        {"members", Names(store, MemberPlayers(store, c))},
                        {"awaiting_validation", Names(store, AwaitingPlayers(store, c))}};
  }
  return Document(document);
}

std::string ClansJson(const RosterStore& store, const QUIL_HelperFuncs& helpers) {
  json clans = json::array();
  for (uint32_t c = 0; c < store.NumClans; ++c) {
    const std::string& nick = store.ClanMainFaction[c];
    const std::string faction_name = helpers.FactionNameOf(nick);
    const uint32_t flags = store.ClanFlags[c];
    clans.push_back({{"name", NameForJson(store.ClanName[c])},
                     {"tag", NameForJson(store.ClanTag[c])},
                     {"main_faction", {{"nickname", NameForJson(nick)}, {"name", NameForJson(faction_name)}}},
                     {"flags",
                      {{"admin", ((flags >> ClanFlagAdmin) & 1u) != 0},
                       {"bank", ((flags >> ClanFlagBank) & 1u) != 0},
                       {"freelancer", ((flags >> ClanFlagFreelancer) & 1u) != 0}}},
                     {"members", MemberPlayers(store, static_cast<int>(c)).size()},
                     {"awaiting_validation", AwaitingPlayers(store, static_cast<int>(c)).size()}});
  }
  return Document({{"clans", clans}});
}

std::string ReputationsJson(const RosterStore& store, uint32_t c) {
  json reputations = json::array();
  for (uint32_t f = 0; f < store.NumFactions; ++f) {
    reputations.push_back({{"nickname", NameForJson(store.FactionNick[f])},
                           {"name", NameForJson(store.FactionName[f])},
                           {"reputation", ShortestDecimal(store.ClanRep[c][f])}});
  }
  return Document({{"clan", NameForJson(store.ClanName[c])}, {"reputations", reputations}});
}

std::string ReportJson(const RosterStore& store, uint32_t p) {
  json lines = json::array();
  const LineTable& table = store.Lines[p];
  // Each line of the player's LineTable becomes one string in the array, in table order.
  for (uint32_t i = 0; i < table.Count(); ++i) lines.push_back(NameForJson(std::string(table.Text(i))));
  return Document({{"name", NameForJson(store.PlayerName[p])},
                   {"file", NameForJson(store.PlayerFile[p])},
                   {"lines", lines},
                   {"total_assets", PlayerTotalAssets(store, p)}});
}

std::string PreviewJson(const std::vector<PlannedFileChange>& planned, const UpdateSummary& summary) {
  json files = json::array();
  for (const PlannedFileChange& file : planned) {
    json reputations = json::array();
    for (const ReputationChange& rep : file.changes.reputations) {
      reputations.push_back({{"nickname", NameForJson(rep.nickname)},
                             {"old", rep.old_value.empty() ? json() : json(NameForJson(rep.old_value))},
                             {"new", rep.new_value.empty() ? json() : json(NameForJson(rep.new_value))}});
    }
    json left_out = json::array();
    for (const std::string& line : file.changes.left_out) left_out.push_back(NameForJson(line));
    json entry = {{"name", NameForJson(file.name)}, {"path", NameForJson(file.path)}, {"reputations", reputations}};
    // rep_group appears only when it changes, while left_out is always present, even when empty.
    if (file.changes.old_rep_group != file.changes.new_rep_group) {
      entry["rep_group"] = {{"old", NameForJson(file.changes.old_rep_group)},
                            {"new", NameForJson(file.changes.new_rep_group)}};
    }
    entry["left_out"] = left_out;
    files.push_back(entry);
  }
  // dry_run is written as true without any condition.
  return Document({{"dry_run", true},
                   {"files", files},
                   {"written", summary.written},
                   {"unchanged", summary.unchanged},
                   {"left_alone", summary.left_alone},
                   {"failed", summary.failed}});
}

}  // namespace rm::cli
