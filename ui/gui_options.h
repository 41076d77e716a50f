// The command line of the dialog program: "--program-dir DIR" and "--accounts
// DIR", each at most once, in any order.
#ifndef ROSTERMILL_UI_GUI_OPTIONS_H_
#define ROSTERMILL_UI_GUI_OPTIONS_H_

#include <string>
#include <vector>

#include "ui/rostermill_app.h"

namespace rm {

// The usage line shown with every error.
inline constexpr char kGuiUsage[] = "Usage: Rostermill.exe [--program-dir DIR] [--accounts DIR]";

// Fills options from args (without the program's name). On an unknown option, a
// missing or empty folder or an option given twice, returns false with *error
// naming the fault, followed by the usage line; options are then unspecified.
bool ParseGuiOptions(const std::vector<std::string>& args, AppOptions* options, std::string* error);

}  // namespace rm

#endif  // ROSTERMILL_UI_GUI_OPTIONS_H_
