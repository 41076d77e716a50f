/*
 * Checks BuildPlayerReport. It lists each line of a slot's table ending in \r\n, then a blank
 * line, then a Total Assets line that sums money and the value of the valuable cargo kinds,
 * printed with six decimals.
 */
#include "playerfiles/player_report.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "playerfiles/character_lines.h"

namespace rm {
namespace {

class PlayerReportTest : public ::testing::Test {
 protected:
  // Add sorts the line with LineKindOf, so the report sees the kinds a parse would give.
  void Add(const std::string& line) { store_->Lines[slot_].Append(line, LineKindOf(line)); }

  std::unique_ptr<RosterStore> store_ = MakeRosterStore();
  uint32_t slot_ = 4;
};

TEST_F(PlayerReportTest, AnEmptyLineTableReportsOnlyTheTotal) {
  EXPECT_EQ(BuildPlayerReport(*store_, slot_), "\r\nTotal Assets = 0.000000\r\n");
  // A slot past the table reports a zero total, as an empty slot does.
  EXPECT_EQ(BuildPlayerReport(*store_, kMaxPlayers), "\r\nTotal Assets = 0.000000\r\n");
}

TEST_F(PlayerReportTest, ShowsEveryLineAndAddsUpMoneyAndValuableCargo) {
  Add("[Player]");
  Add("money = 250");
  Add("cargo = 2158707079, 3");   // 3,000,000
  Add("cargo = 2151367111, 2");   // 10,000,000
  Add("cargo = 2163756813, 1");   // 10,000,000
  Add("cargo = 2695531911, 2");   // 2,000,000,000
  Add("cargo = 1111111111, 99");  // not valuable
  Add("house = 0.5, li_n_grp");
  // 250 plus 3 × 1,000,000, 2 × 5,000,000, 1 × 10,000,000 and 2 × 1,000,000,000 gives
  // 2,023,000,250; the unknown id adds nothing.
  EXPECT_EQ(BuildPlayerReport(*store_, slot_),
            "[Player]\r\nmoney = 250\r\ncargo = 2158707079, 3\r\ncargo = 2151367111, 2\r\n"
            "cargo = 2163756813, 1\r\ncargo = 2695531911, 2\r\ncargo = 1111111111, 99\r\n"
            "house = 0.5, li_n_grp\r\n\r\nTotal Assets = 2023000250.000000\r\n");
}

TEST_F(PlayerReportTest, ShortAndOddValuesCountAsWhatTheyRead) {
  struct Case {
    std::string line;
    const char* total;
  };
  // Money is read as a number after the key, stopping at the first other character. A cargo count
  // is read from position 19 on and multiplied by the kind's unit.
  const Case cases[] = {
      {"money = ", "0.000000"},
      {"money = abc", "0.000000"},
      {"money =   12.5xyz", "12.500000"},
      {"money = -3", "-3.000000"},
      {"cargo = 2158707079", "0.000000"},     // ends before position 19
      {"cargo = 2158707079,", "0.000000"},    // ends at position 19
      {"cargo = 21587070791", "0.000000"},    // a digit in place of the comma is skipped
      {"cargo = 2158707079,7", "7000000.000000"},
      {"cargo = 2158707079, 0.5", "500000.000000"},
  };
  for (const Case& c : cases) {
    store_->Lines[slot_].Clear();
    Add(c.line);
    EXPECT_EQ(BuildPlayerReport(*store_, slot_), c.line + "\r\n\r\nTotal Assets = " + c.total + "\r\n") << c.line;
  }
}

}  // namespace
}  // namespace rm
