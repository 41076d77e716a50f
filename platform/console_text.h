// Text of the program (names, paths, messages) on its way to a terminal or a
// console. Control bytes are escaped as TerminalSafe says, so that names that
// players choose cannot drive the administrator's terminal. On Windows, when the
// stream is a console, the text goes as UTF-16 through the console's own call:
// the bytes of the system code page would be read in the console's OEM code
// page ("Zoë" would show as "Zoδ"). Redirected output keeps the program's bytes.
#ifndef ROSTERMILL_PLATFORM_CONSOLE_TEXT_H_
#define ROSTERMILL_PLATFORM_CONSOLE_TEXT_H_

#include <cstdio>
#include <string_view>

namespace rm {

// Writes text to stream (stdout or stderr) as above. Unbuffered on a Windows
// console: what stream holds is flushed first, so that the order stays.
void WriteConsoleText(std::FILE* stream, std::string_view text);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_CONSOLE_TEXT_H_
