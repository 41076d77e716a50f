/*
 * Compares a save file's lines before and after an update by sorting each line into one of three
 * kinds: "house = " lines as (nickname, value) pairs in file order, the "rep_group = " value, and
 * every other line as a multiset. Reputations are matched by nickname, the two rep_group values
 * are compared directly, and the other lines are matched one for one. A line held twice in the old
 * file and once in the new one is therefore reported once as left out.
 */
#include "playerfiles/save_file_changes.h"

#include <map>
#include <string_view>
#include <utility>

namespace rm {
namespace {

constexpr std::string_view kHouse = "house = ";
constexpr std::string_view kRepGroup = "rep_group = ";

bool StartsWith(std::string_view line, std::string_view prefix) { return line.substr(0, prefix.size()) == prefix; }

// "house = 0.500000, li_n_grp" as (nickname, value).
std::pair<std::string, std::string> HouseEntry(std::string_view line) {
  std::string_view rest = line.substr(kHouse.size());
  const std::size_t comma = rest.find(',');
  // A line without a comma gives its whole rest as the nickname and an empty value.
  if (comma == std::string_view::npos) return {std::string(rest), std::string()};
  std::string_view nick = rest.substr(comma + 1);
  while (!nick.empty() && nick.front() == ' ') nick.remove_prefix(1);
  return {std::string(nick), std::string(rest.substr(0, comma))};
}

struct LineKinds {
  std::vector<std::pair<std::string, std::string>> houses;  // in file order
  std::string rep_group;
  std::multimap<std::string, int> others;  // every other line, counted
};

LineKinds Sort(const std::vector<std::string>& lines) {
  LineKinds kinds;
  for (const std::string& line : lines) {
    if (StartsWith(line, kHouse)) {
      kinds.houses.push_back(HouseEntry(line));
    } else if (StartsWith(line, kRepGroup)) {
      // When a file holds several rep_group lines, only the value of the last one is kept.
      kinds.rep_group = line.substr(kRepGroup.size());
    } else {
      kinds.others.emplace(line, 0);
    }
  }
  return kinds;
}

}  // namespace

SaveFileChanges CompareSaveFileLines(const std::vector<std::string>& old_lines,
                                     const std::vector<std::string>& new_lines) {
  const LineKinds before = Sort(old_lines);
  const LineKinds after = Sort(new_lines);
  SaveFileChanges changes;
  std::map<std::string, std::string> old_values;
  // emplace keeps the first value when a nickname repeats, so each new line is compared with the
  // first old line of its faction.
  for (const auto& [nick, value] : before.houses) old_values.emplace(nick, value);
  std::map<std::string, bool> seen;
  for (const auto& [nick, value] : after.houses) {
    seen[nick] = true;
    auto old = old_values.find(nick);
    if (old == old_values.end()) {
      changes.reputations.push_back({nick, std::string(), value});
    } else if (old->second != value) {
      changes.reputations.push_back({nick, old->second, value});
    }
  }
  // Each new line stands for the first old line of its faction; every other
  // old line of a faction goes.
  std::map<std::string, int> matched;
  for (const auto& [nick, value] : before.houses) {
    // Example: old lines A=0.1, A=0.2 and B=0.3 against a single new line A=0.5. The first old A
    // is skipped here because it was already reported as 0.1 to 0.5. The second old A and B are
    // reported as removed.
    if (seen[nick] && matched[nick]++ == 0) continue;
    changes.reputations.push_back({nick, value, std::string()});
  }
  if (before.rep_group != after.rep_group) {
    changes.old_rep_group = before.rep_group;
    changes.new_rep_group = after.rep_group;
  }
  // The copy is consumed as old lines are matched, so each new line can account for only one
  // identical old line.
  std::multimap<std::string, int> remaining = after.others;
  for (const std::string& line : old_lines) {
    if (StartsWith(line, kHouse) || StartsWith(line, kRepGroup)) continue;
    auto kept = remaining.find(line);
    if (kept == remaining.end()) {
      changes.left_out.push_back(line);
    } else {
      remaining.erase(kept);
    }
  }
  return changes;
}

}  // namespace rm
