/*
 * Parses the program's options in pairs: an option name must be followed by a non-empty folder,
 * and the folder is consumed together with the name.
 */
#include "ui/gui_options.h"

namespace rm {

bool ParseGuiOptions(const std::vector<std::string>& args, AppOptions* options, std::string* error) {
  bool program_dir_seen = false;
  bool accounts_seen = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const bool program_dir = arg == "--program-dir";
    if (!program_dir && arg != "--accounts") {
      *error = "Unknown option \"" + arg + "\".\r\n" + kGuiUsage;
      return false;
    }
    // A reference to the option's own flag, so one check covers both options.
    bool& seen = program_dir ? program_dir_seen : accounts_seen;
    if (seen) {
      *error = "The option " + arg + " is given twice.\r\n" + kGuiUsage;
      return false;
    }
    // For example, "--accounts" given last, or followed by an empty string, is refused.
    if (i + 1 >= args.size() || args[i + 1].empty()) {
      *error = "The option " + arg + " needs a folder.\r\n" + kGuiUsage;
      return false;
    }
    seen = true;
    (program_dir ? options->program_dir : options->accounts) = args[++i];
  }
  return true;
}

}  // namespace rm
