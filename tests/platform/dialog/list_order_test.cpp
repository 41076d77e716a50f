#include "platform/dialog/list_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rm {
namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// The order a native sorted list box gives these names (checked against a real
// one in tests/ui/win32/win32_backend_test.cpp), level by level.
TEST(ListOrderTest, NativeOrderLevelByLevel) {
  struct Case {
    std::string a, b;
    int order;  // -1: a first, 0: equal, 1: b first
  } cases[] = {
      // First level: punctuation and symbols, then digits, then letters, case-insensitively.
      {"apple", "Banana", -1},
      {"{X}Abe", "0", -1},
      {"|Z|Cat", "Amy", -1},
      {"~Zed~", "1", -1},
      {"~", "+", -1},         // + < = > follow the other symbols
      {"[NH]Kim", "_x", -1},
      {" ", "\t", -1},        // space, then the other white space, then '!'
      {"\r", "!", -1},
      {"9", "a", -1},
      {"10", "2", -1},        // character by character, not by value
      {"a b", "ab", -1},
      {"ab", "abc", -1},
      {"", "a", -1},
      // Hyphens, apostrophes and control characters only count as marks.
      {"a-c", "ab", 1},
      {"ab", "a-b", -1},      // no mark first
      {"a'b", "a-b", -1},     // apostrophe before hyphen
      {"a-b", "a--b", -1},
      {"a-b", "-ab", -1},     // the mark further into its text first
      {"ab-", "a-b", -1},
      {"ab-c", "a'bc", -1},   // its place decides before its kind
      {"'", "", 1},
      {"-", "'", 1},
      {"a\x01" "b", "a'b", -1},
      {"a\x1f" "b", "a\x7f" "b", -1},
      // Case only where everything else is equal: lower case first.
      {"Ab", "a-b", -1},
      {"amy", "Amy", -1},
      {"Amy", "AMY", -1},
      {"aB", "Ab", -1},
      {"[nh]Bob", "[NH]Bob", -1},
      {"abc", "abc", 0},
      // Bytes above 127: after ASCII, by value.
      {"\xE9t\xE9", "zoo", 1},
      {"\xE9", "\xEA", -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sign(ListOrderCompare(c.a, c.b)), c.order) << c.a << " vs " << c.b;
    EXPECT_EQ(Sign(ListOrderCompare(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
    EXPECT_EQ(ListOrderLess(c.a, c.b), c.order < 0) << c.a << " < " << c.b;
  }
}

TEST(ListOrderTest, InsertPositionKeepsEqualEntriesInArrivalOrder) {
  std::vector<std::string> list;
  for (const char* text : {"delta", "Alpha", "charlie", "a-lpha", "alpha", "Bravo", "alpha", "ALPHA"}) {
    const int at = SortedInsertPosition(static_cast<int>(list.size()), [&](int i) { return list[i]; }, text);
    list.insert(list.begin() + at, text);
  }
  EXPECT_EQ(list, (std::vector<std::string>{"alpha", "alpha", "Alpha", "ALPHA", "a-lpha", "Bravo", "charlie", "delta"}));
  const std::vector<std::string> twins = {"a", "b", "b", "c"};
  EXPECT_EQ(SortedInsertPosition(4, [&](int i) { return twins[i]; }, "b"), 3);  // after the equal ones
  EXPECT_EQ(SortedInsertPosition(0, [](int) { return std::string(); }, "x"), 0);
}

}  // namespace
}  // namespace rm
