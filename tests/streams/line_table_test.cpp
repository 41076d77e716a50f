// The line table: lines kept where the file's text holds them, or appended.
#include "streams/line_table.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace rm {
namespace {

std::vector<std::string> LinesOf(const LineTable& table) {
  std::vector<std::string> lines;
  // Each line's text is copied in index order, so checks compare against plain strings.
  for (uint32_t i = 0; i < table.Count(); ++i) lines.emplace_back(table.Text(i));
  return lines;
}

TEST(LineTableTest, TakenTextIsSplitAtLineFeedsAndZeroBytes) {
  using Lines = std::vector<std::string>;
  struct Case {
    const char* label;
    std::string text;
    std::size_t begin;
    Lines lines;
  } cases[] = {
      {"line feeds", "a\nbb\n\nccc\n", 0, {"a", "bb", "", "ccc"}},
      {"a last line without its terminator", "a\nlast", 0, {"a", "last"}},
      {"carriage returns stay in the line", "a\r\nb\r\n", 0, {"a\r", "b\r"}},
      {"zero bytes end lines too", std::string("a\0b\n\0c", 6), 0, {"a", "b", "", "c"}},
      {"from a starting position", "FLS1x\ny", 4, {"x", "y"}},
      {"nothing after the start", "FLS1", 4, {}},
      {"empty", "", 0, {}},
  };
  for (const Case& c : cases) {
    LineTable table;
    // The callback picks each line's kind. Using size mod 10 lets the kind be checked from the
    // text alone, so "ccc" gets 3. A begin of 4 skips the four header bytes.
    EXPECT_TRUE(table.TakeLines(BufferOf(c.text), c.begin, [](std::string_view line) {
      return static_cast<int>(line.size() % 10);
    })) << c.label;
    EXPECT_EQ(LinesOf(table), c.lines) << c.label;
    for (uint32_t i = 0; i < table.Count(); ++i) {
      EXPECT_EQ(table.Kind(i), static_cast<int>(table.Text(i).size() % 10)) << c.label;
    }
  }
}

TEST(LineTableTest, LinesBeyondTheCapacityAreDroppedWithTheirText) {
  std::string text;
  // There are kMaxLinesPerFile + 2 numbered lines, two more than the table holds.
  for (uint32_t i = 0; i < kMaxLinesPerFile + 2; ++i) text += std::to_string(i) + "\n";
  LineTable table;
  // Overflow makes TakeLines return false and keep only the first kMaxLinesPerFile lines.
  // TextBytes staying below the input size shows the dropped lines' text is not stored. A full
  // table also refuses Append.
  EXPECT_FALSE(table.TakeLines(BufferOf(text), 0, [](std::string_view) { return 0; }));
  ASSERT_EQ(table.Count(), kMaxLinesPerFile);
  EXPECT_EQ(table.Text(kMaxLinesPerFile - 1), std::to_string(kMaxLinesPerFile - 1));
  EXPECT_LT(table.TextBytes(), text.size());
  EXPECT_FALSE(table.Append("more", 0));

  // Exactly as many lines as the table holds is a complete file.
  std::string exact;
  for (uint32_t i = 0; i < kMaxLinesPerFile; ++i) exact += "l\n";
  // On the same table, taking exactly kMaxLinesPerFile lines succeeds.
  EXPECT_TRUE(table.TakeLines(BufferOf(exact), 0, [](std::string_view) { return 0; }));
  EXPECT_EQ(table.Count(), kMaxLinesPerFile);
}

TEST(LineTableTest, AppendedLinesFollowTakenOnes) {
  LineTable table;
  table.TakeLines(BufferOf("one\ntwo"), 0, [](std::string_view) { return 1; });
  // The appended line takes index 2, after the two taken lines, with its own kind.
  ASSERT_TRUE(table.Append("three", 2));
  EXPECT_EQ(LinesOf(table), (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(table.Kind(2), 2);
  LineTable other;
  other.Append("x", 0);
  // Swap exchanges the whole contents. After Release, the table reports itself empty.
  table.Swap(other);
  EXPECT_EQ(LinesOf(table), (std::vector<std::string>{"x"}));
  EXPECT_EQ(LinesOf(other).size(), 3u);
  table.Release();
  EXPECT_TRUE(table.Empty());
}

}  // namespace
}  // namespace rm
