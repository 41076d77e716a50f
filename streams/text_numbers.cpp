/*
 * Reads and writes numbers the same way under any locale. Both readers skip C white space with
 * SkipSpaces and take at most one sign by hand. TextToDouble then hands the rest to
 * std::from_chars, TextToUInt runs its own digit loop, and FormatFixed6 prints through
 * std::to_chars; none of these looks at the locale.
 */
#include "streams/text_numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace rm {
namespace {

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Returns the index of the first character that is not C white space, or text.size() when there is
// none; for "  \t7" it returns 3.
std::size_t SkipSpaces(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  return i;
}

}  // namespace

double TextToDouble(std::string_view text) {
  std::size_t i = SkipSpaces(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // One sign only: after it, from_chars would take another ("+-5"), which atof
  // does not.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0.0;
  // A decimal number starts with a digit or a point; from_chars would also
  // take "inf" and "nan".
  if (i >= text.size() || !((text[i] >= '0' && text[i] <= '9') || text[i] == '.')) return 0.0;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  double value = 0.0;
  // Converts the longest decimal prefix, and end marks where it stopped, so "12abc" gives 12.
  auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
  if (error == std::errc::invalid_argument) {
    return 0.0;  // nothing was converted ("."): a plain 0, whatever the sign
  } else if (error == std::errc::result_out_of_range) {
    std::string_view parsed(first, static_cast<std::size_t>(end - first));
    std::size_t e = parsed.find_first_of("eE");
    bool underflow = e != std::string_view::npos && e + 1 < parsed.size() && parsed[e + 1] == '-';
    value = underflow ? 0.0 : HUGE_VAL;
  }
  return negative ? -value : value;
}

uint32_t TextToUInt(std::string_view text) {
  std::size_t i = SkipSpaces(text);
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Clamping after each digit keeps value*10+9 inside 64 bits, however many digits follow.
  uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    if (value > 0xFFFFFFFFull) {
      overflow = true;
      value = 0xFFFFFFFFull;
    }
  }
  if (overflow) return 0xFFFFFFFFu;
  uint32_t result = static_cast<uint32_t>(value);
  // "-5" wraps to 4294967291; an overflow returned above wins over the sign.
  return negative ? 0u - result : result;
}

std::string FormatFixed6(double value) {
  // The largest double has 309 integer digits, so the sign, the point and six decimals need at
  // most 317 characters.
  char buffer[400];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
  if (error != std::errc()) return "0.000000";
  return std::string(buffer, end);
}

}  // namespace rm
