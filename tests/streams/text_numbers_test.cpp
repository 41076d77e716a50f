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
      {"abc", 0.0},         {"1e3", 1000.0},    {"1e", 1.0},      {".5", 0.5},    {"0x10", 0.0},
      {"\t\n 2", 2.0},      {"1e-400", 0.0},    {",5", 0.0},      {" 3, 4", 3.0},
  };
  for (const Case& c : cases) EXPECT_EQ(TextToDouble(c.text), c.value) << c.text;
  EXPECT_TRUE(std::isinf(TextToDouble("1e400")));
}

// What the Windows C library's atof gives, on every system: decimal numbers
// only, one sign, and the sign of a zero kept only when a number was converted.
TEST(TextNumbersTest, TextToDoubleGivesWhatTheWindowsAtofGives) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"+-5", 0.0},     {"--5", 0.0},      {"-+5", 0.0},     {"-", 0.0},        {"+", 0.0},
      {"-abc", 0.0},    {"- 5", 0.0},      {"-0", -0.0},     {"-0.0", -0.0},    {"-.5", -0.5},
      {"-.", 0.0},      {"-0x", -0.0},     {"0x", 0.0},      {"-0x1p3", -0.0},  {"0x10", 0.0},
      {"inf", 0.0},     {"-inf", 0.0},     {"nan", 0.0},     {"-nan", 0.0},     {"infinity", 0.0},
      {"1e-400", 0.0},  {"-1e-400", -0.0}, {"1e400", HUGE_VAL}, {"-1e400", -HUGE_VAL},
      {"-e5", 0.0},     {".e5", 0.0},      {" -7 ", -7.0},   {"+.25", 0.25},    {"0x.8", 0.0},
      {"-0xg", -0.0},   {"12e+2x", 1200.0}, {"0.91", 0.91},  {"\t 1.5e1", 15.0},
  };
  for (const Case& c : cases) {
    const double got = TextToDouble(c.text);
    EXPECT_EQ(got, c.value) << c.text;
    EXPECT_EQ(std::signbit(got), std::signbit(c.value)) << c.text << ": the sign of zero";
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
