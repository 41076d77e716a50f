// What reaches the administrator's terminal of names and lines that others wrote.
#include "platform/terminal_text.h"

#include <gtest/gtest.h>

#include <string>

namespace rm {
namespace {

// Control bytes come out as a backslash, x and two uppercase hex digits, so 0x1B shows as the four
// characters \x1B. A CRLF pair shrinks to LF, while a lone CR is escaped. Bytes 0x80-0x9F are
// escaped even right after 0xC2, and bytes above 0x9F pass as they are, whether the sequence is
// whole or cut.
TEST(TerminalSafeTest, ControlSequencesArePrintedAsText) {
  struct Case {
    const char* label;
    // A std::string built with an explicit length keeps an embedded NUL, as the "delete and NUL"
    // case needs.
    std::string in;
    std::string out;
  } cases[] = {
      {"plain text", "[NH]Falcon", "[NH]Falcon"},
      {"window title", "\x1b]0;owned\x07", "\\x1B]0;owned\\x07"},
      {"clear screen", "\x1b[2J", "\\x1B[2J"},
      {"line ends stay", "a\nb\r\nc\td", "a\nb\nc\td"},
      {"a lone carriage return", "abc\rxyz", "abc\\x0Dxyz"},
      {"delete and NUL", std::string("a\x7f" "b\0c", 5), "a\\x7Fb\\x00c"},
      {"raw C1 byte (CSI)", "\x9b" "2J", "\\x9B2J"},
      {"UTF-8 encoded C1 (CSI)", "\xc2\x9b" "2J", "\\xC2\\x9B2J"},
      {"UTF-8 letters", "Zo\xc3\xab \xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd \xe2\x82\xac", "Zo\xc3\xab \xd0\x98\xd0\xb2\xd0\xb0\xd0\xbd \xe2\x82\xac"},
      {"code page letters above 0x9F", "Zo\xeb", "Zo\xeb"},
      {"code page letters in 0x80-0x9F", "\x8aovic", "\\x8Aovic"},
      {"cut UTF-8 sequence", "\xd0", "\xd0"},
  };
  // The label names the failing case, which the two strings alone would not.
  for (const Case& c : cases) EXPECT_EQ(TerminalSafe(c.in), c.out) << c.label;
}

}  // namespace
}  // namespace rm
