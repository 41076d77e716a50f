#include "platform/dialog/list_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rm {
namespace {

TEST(ListOrderTest, CaseInsensitiveFirstThenBytes) {
  struct Case {
    std::string a, b;
    bool less;
  } cases[] = {
      {"apple", "Banana", true},   // case folded: a < b although 'B' < 'a' in bytes
      {"Banana", "apple", false},
      {"ABC", "abc", true},        // equal when folded: plain bytes decide, 'A' < 'a'
      {"abc", "ABC", false},
      {"abc", "abc", false},
      {"ab", "abc", true},         // a prefix comes first
      {"", "a", true},
      {"[SE]x", "_x", true},       // '[' (0x5B) < '_' (0x5F); folding leaves both
      {"Zed", "[SE]", false},      // 'z' (0x7A) after '[' once folded
      {"\xE9t\xE9", "zoo", false}, // bytes above 127 sort after ASCII, as unsigned
  };
  for (const Case& c : cases) EXPECT_EQ(ListOrderLess(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(ListOrderTest, InsertPositionKeepsEqualEntriesInArrivalOrder) {
  std::vector<std::string> list;
  for (const char* text : {"delta", "Alpha", "charlie", "alpha", "Bravo", "alpha", "ALPHA"}) {
    const int at = SortedInsertPosition(static_cast<int>(list.size()), [&](int i) { return list[i]; }, text);
    list.insert(list.begin() + at, text);
  }
  EXPECT_EQ(list, (std::vector<std::string>{"ALPHA", "Alpha", "alpha", "alpha", "Bravo", "charlie", "delta"}));
  EXPECT_EQ(SortedInsertPosition(0, [](int) { return std::string(); }, "x"), 0);
}

}  // namespace
}  // namespace rm
