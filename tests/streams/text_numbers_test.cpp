#include "streams/text_numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>

namespace rm {
namespace {

TEST(TextNumbersTest, TextToDoubleReadsTheLongestNumericPrefix) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"250", 250.0},       {"  3.5xyz", 3.5},  {"-0.25", -0.25}, {"+7", 7.0},    {"", 0.0},
      {"abc", 0.0},         {"1e3", 1000.0},    {"1e", 1.0},      {".5", 0.5},    {"0x10", 16.0},
      {"\t\n 2", 2.0},      {"1e-400", 0.0},    {",5", 0.0},      {" 3, 4", 3.0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToDouble(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(TextToDouble("1e400")));
}

// TextToDouble is atof in the "C" locale (which the test program runs in): the
// same value, with the same sign, for numbers and for text that holds none.
TEST(TextNumbersTest, TextToDoubleGivesWhatAtofGives) {
  const char* texts[] = {"+-5",  "--5",  "-+5", "-",   "+",    "-abc", "- 5", "-0",  "-0.0", "-.5",
                         "-.",   "-0x",  "0x",  "-0x1p3", "inf", "-inf", "1e-400", "-1e-400", "-e5", ".e5",
                         " -7 ", "+.25", "0x.8", "-0xg", "12e+2x", "nan"};
  for (const char* text : texts) {
    const double expected = std::atof(text);
    const double got = TextToDouble(text);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << text;
      continue;
    }
    EXPECT_EQ(got, expected) << text;
    EXPECT_EQ(std::signbit(got), std::signbit(expected)) << text << ": the sign of zero";
  }
}

TEST(TextNumbersTest, TextToUIntSaturatesAndWraps) {
  struct Case {
    const char* text;
    uint32_t value;
  } cases[] = {
      {"12abc", 12u}, {"", 0u},           {"  42", 42u},         {"+5", 5u},
      {"-1", 4294967295u}, {"-5", 4294967291u}, {"4294967295", 4294967295u}, {"4294967296", 4294967295u},
      {"99999999999999999999999", 4294967295u}, {"x1", 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToUInt(c.text), c.value) << c.text;
}

TEST(TextNumbersTest, FormatFixed6MatchesPercentF) {
  EXPECT_EQ(FormatFixed6(0.91f), "0.910000");
  EXPECT_EQ(FormatFixed6(-2.2351742e-08f), "-0.000000");
  EXPECT_EQ(FormatFixed6(1.0), "1.000000");
  EXPECT_EQ(FormatFixed6(3000250.0), "3000250.000000");
}

// Roster files written under any locale must read back the same: neither the
// writer nor the reader may take a decimal comma from the environment.
TEST(TextNumbersTest, LocaleDoesNotChangeTheDecimalPoint) {
  const char* locales[] = {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE", "C.UTF-8"};
  for (const char* name : locales) {
    if (std::setlocale(LC_ALL, name) == nullptr) continue;
    EXPECT_EQ(FormatFixed6(0.5), "0.500000") << name;
    EXPECT_EQ(TextToDouble("0.5"), 0.5) << name;
  }
  std::setlocale(LC_ALL, "C");
}

}  // namespace
}  // namespace rm
