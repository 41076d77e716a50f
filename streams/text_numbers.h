// Conversions between text and numbers that never depend on the user's locale:
// roster files written on one machine must read back the same on any other.
#ifndef ROSTERMILL_STREAMS_TEXT_NUMBERS_H_
#define ROSTERMILL_STREAMS_TEXT_NUMBERS_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace rm {

// As the Windows C library's atof (the roster files come from Windows) in the
// "C" locale: leading white space skipped, one sign, the longest decimal prefix
// converted, 0 when there is none. Hexadecimal numbers, "inf" and "nan" are not
// numbers there ("0x10" reads as 0, "inf" as 0), so no reputation becomes
// infinite or NaN by way of a text. Out-of-range values give ±HUGE_VAL or ±0, as
// strtod does.
double TextToDouble(std::string_view text);

// As strtoul(text, nullptr, 10) for 32 bits: leading white space and one optional
// sign accepted, 0 when there are no digits, the rest ignored; a value that does
// not fit 32 bits gives 4294967295; a negative value wraps as strtoul does.
uint32_t TextToUInt(std::string_view text);

// printf's "%f" in the "C" locale: six decimals and a '.' decimal point.
std::string FormatFixed6(double value);

}  // namespace rm

#endif  // ROSTERMILL_STREAMS_TEXT_NUMBERS_H_
