// The program's command-line arguments as its own strings. On Linux these are
// argv's bytes. On Windows argv is the command line converted to the system code
// page with look-alikes for what the code page lacks (a folder named
// "C:\Иван" arrives as "C:\????"): the arguments are taken from the wide command
// line instead, and one that the code page cannot hold is refused.
#ifndef ROSTERMILL_PLATFORM_COMMAND_LINE_H_
#define ROSTERMILL_PLATFORM_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "platform/status.h"

namespace rm {

// The arguments after the program's name. Fails (kInvalidPath, naming the
// argument) when one cannot be held in the system code page.
Status ProgramArguments(int argc, char** argv, std::vector<std::string>* arguments);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_COMMAND_LINE_H_
