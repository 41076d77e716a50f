/*
 * Checks CompareSaveFileLines. It compares the old and new lines of a save file and reports house
 * value changes by faction nickname, the old and new rep_group, and the other lines the new file
 * left out.
 */
#include "playerfiles/save_file_changes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rm {
namespace {

using Lines = std::vector<std::string>;

TEST(SaveFileChangesTest, NamesEachKindOfChange) {
  // Additions come before removals. A nickname listed twice is paired only once, so its second
  // value counts as removed, and a line present twice but kept once is listed as left out.
  const struct {
    const char* what;
    Lines old_lines;
    Lines new_lines;
    SaveFileChanges changes;
  } rows[] = {
      {"nothing changes", {"money = 1", "house = 0.5, a"}, {"money = 1", "house = 0.5, a"}, {}},
      {"a value", {"house = 0.5, a", "house = 0, b"}, {"house = 0.250000, a", "house = 0, b"},
       {{{"a", "0.5", "0.250000"}}, "", "", {}}},
      {"added and taken out", {"house = 1, gone"}, {"house = 0.000000, new"},
       {{{"new", "", "0.000000"}, {"gone", "1", ""}}, "", "", {}}},
      {"rep_group", {"rep_group = x"}, {"rep_group = y"}, {{}, "x", "y", {}}},
      {"rep_group added", {"money = 1"}, {"money = 1", "rep_group = y"}, {{}, "", "y", {}}},
      {"a line left out, one of two alike kept", {"a", "b", "b"}, {"a", "b"}, {{}, "", "", {"b"}}},
      {"a nickname listed twice", {"house = 1, a", "house = 2, a"}, {"house = 1, a"}, {{{"a", "2", ""}}, "", "", {}}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(CompareSaveFileLines(row.old_lines, row.new_lines), row.changes) << row.what;
  }
}

}  // namespace
}  // namespace rm
