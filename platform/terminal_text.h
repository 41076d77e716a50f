// Text on its way to a terminal. Names, lines and paths that the program prints
// come from files that players and the game server's user write; a terminal
// takes some bytes of them for the start of a control sequence (setting the
// window title, clearing the screen, worse). Such bytes are written as "\xHH"
// when printed; the stored text stays as it is.
#ifndef ROSTERMILL_PLATFORM_TERMINAL_TEXT_H_
#define ROSTERMILL_PLATFORM_TERMINAL_TEXT_H_

#include <string>
#include <string_view>

namespace rm {

// text with every C0 control but line feed and tab, DEL, every C1 byte (0x80 to
// 0x9F) that is not part of a well-formed UTF-8 character, and every UTF-8
// encoded C1 character (U+0080 to U+009F) written as "\xHH" for each of its
// bytes. A carriage return right before a line feed is dropped, so that CR LF
// line ends print as line ends. Other bytes, well-formed UTF-8 and the letters
// of 8-bit code pages above 0x9F, pass unchanged.
std::string TerminalSafe(std::string_view text);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_TERMINAL_TEXT_H_
