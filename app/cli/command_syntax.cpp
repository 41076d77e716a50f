/*
 * Holds the tables of commands and global options, each built on first use, and the parser that
 * turns the program's arguments into a ParsedCommandLine. ParseCommandLine makes one pass over the
 * arguments. Words that are not options are gathered in order, and each option is looked up among
 * the global options, then among the options of the command that the words so far name. The
 * gathered words then give the command's name, either one word or a group and its subcommand, and
 * the rest become its arguments. Only after that are the argument count, the needed options and
 * --format json checked against the command's table entry.
 */
#include "app/cli/command_syntax.h"

#include <cctype>
#include <cstdlib>

namespace rm::cli {
namespace {

#ifdef _WIN32
// Only the help text of auto uses this: the stop keys it names differ between Windows and other
// systems.
#define RM_STOP_KEYS "Ctrl+C"
#else
#define RM_STOP_KEYS "SIGINT (Ctrl-C) or SIGTERM"
#endif

// Each entry holds, in order, the name, the arguments' text for the help, the least and most
// numbers of arguments, the command's options, a one-line summary, the help text, whether the
// command only shows (its session then writes nothing) and whether it accepts --format json;
// __complete also sets a tenth field.
std::vector<CommandSyntax> MakeCommandTable() {
  const OptionSyntax clan_option{"--clan", "CLAN", "the clan (by name)"};
  // The fourth field marks the option as needed: ParseCommandLine refuses a line without it,
  // unless help was asked for.
  const OptionSyntax needed_clan_option{"--clan", "CLAN", "the clan (by name)", true};
  std::vector<CommandSyntax> table = {
      {"scan", "", 0, 0, {}, "scan the server and print the roster",
       "Scans the accounts folder, matches every character's name to the clans' tags, prints the server\n"
       "list and every clan's members and characters awaiting validation, and saves the roster files.\n"
       "Fails (exit status 1) when the scan could not run to its end.\n",
       false, false},
      {"list", "", 0, 0, {clan_option}, "the server list, and a clan's members and characters awaiting validation",
       "Prints the server list, as the main window shows it, and the members and the characters\n"
       "awaiting validation of CLAN (default: the first clan). Writes nothing.\n",
       true, true},
      {"add", "NAME", 1, 1, {needed_clan_option}, "make a character a member of a clan",
       "Makes the character NAME a validated member of CLAN.\n", false, false},
      {"remove", "NAME", 1, 1, {}, "take a character out of its clan",
       "Takes the character NAME out of its clan: it belongs to the default clan afterwards.\n", false, false},
      {"validate", "NAME", 1, 1, {}, "validate a character awaiting validation",
       "Makes the character NAME, which awaits validation (marker ==>), a member of the clan whose\n"
       "tag its name carries.\n",
       false, false},
      {"validate-all", "", 0, 0, {needed_clan_option}, "validate every character awaiting validation in a clan",
       "Validates every character awaiting validation in CLAN.\n", false, false},
      {"update", "", 0, 0,
       {{"--dry-run", "", "write nothing; show what would change in each save file"}},
       "write every player's clan standing into its save file",
       "Rewrites the save file of every character that the scan read with its clan's reputation\n"
       "lines. Runs only with factions loaded and after a complete scan. A file that holds already\n"
       "what would be written is not rewritten (unchanged). Before the first file it replaces, the run\n"
       "keeps the versions it replaces in backups/<UTC date-time>/ below the program folder (see\n"
       "backups and restore; --keep-backups). Fails (exit status 1) when a save file could not be\n"
       "written; each such file is named on standard error.\n\n"
       "With --dry-run nothing is written (no save file, no roster file, no backup): for each file that\n"
       "would change it prints the character, the file, each reputation that changes (old -> new),\n"
       "the reputation lines added or taken out, the rep_group line and the lines left out; then the\n"
       "counts of a real run. With --format json the same as one JSON document.\n",
       false, true},
      {"auto", "", 0, 0, {{"--cycles", "N", "stop after N cycles (1 to 1000000)"}},
       "the automatic mode: scan, validate, log and update, again and again",
       "The automatic mode: scans, validates, logs and updates, again and again at idle priority,\n"
       "until " RM_STOP_KEYS " or N cycles. Fails (exit status 1) when any write of any cycle failed.\n",
       false, false},
      {"report", "NAME", 1, 1, {}, "the information report of a character",
       "Prints every line of the character's save file and its total assets. Writes nothing.\n", true, true},
      {"config", "", 0, 0, {}, "the folders, factions and clans, without scanning",
       "Prints the program and accounts folders, the factions and the clans. Writes nothing.\n", true, false},
      {"backups", "", 0, 0, {}, "the backups of the update runs: time, files, size",
       "Lists the backups that update runs kept of the save files they replaced, oldest first: the\n"
       "run's UTC date and time (its name for restore), its number of files and their size. Writes\n"
       "nothing.\n",
       true, false},
      {"restore",
       "[RUN]",
       0,
       1,
       {{"--only", "NAME", "only this character's save file (or this path of the backup)"},
        {"--force", "", "also put back files that changed since that run"}},
       "put the save files of a backup run back",
       "Puts back the save files that the update run RUN (default: the newest) replaced, with the same\n"
       "safe replace as every save: a file keeps its owner and permissions, and nothing is written\n"
       "through a link or outside the accounts folder. A file that changed since that run is left\n"
       "alone and named, unless --force. Fails (exit status 1) when any file was not put back.\n",
       false,
       false},
      {"clan list", "", 0, 0, {}, "every clan with its tag, main faction, flags and numbers of characters",
       "Prints every clan with its prefix tag, its main faction (nickname and display name), its flags\n"
       "(admin, bank, freelancer), and its numbers of members and of characters awaiting validation.\n"
       "Writes nothing.\n",
       true, true},
      {"clan add",
       "NAME",
       1,
       1,
       {{"--tag", "TAG", "the prefix tag that the names of its players begin with", true},
        {"--faction", "NICK", "the main faction's nickname (default: li_n_grp)"}},
       "add a clan (reputations 0.0)",
       "Adds the clan NAME with the prefix tag TAG, every reputation 0.0 and no flags. A clan name\n"
       "cannot hold a comma, a semicolon or a line break, nor be another clan's name; the roster holds\n"
       "at most 200 clans.\n",
       false,
       false},
      {"clan clone", "NAME NEW", 2, 2, {{"--tag", "TAG", "the new clan's prefix tag", true}},
       "add a copy of a clan under a new name and tag",
       "Adds the clan NEW with the prefix tag TAG and the main faction, reputations and flags of NAME.\n",
       false, false},
      {"clan rename", "NAME NEW", 2, 2, {}, "rename a clan; its members follow",
       "Renames the clan NAME to NEW; its members stay its members.\n", false, false},
      {"clan set",
       "NAME",
       1,
       1,
       {{"--tag", "TAG", "a new prefix tag"}, {"--faction", "NICK", "a new main faction (by nickname)"}},
       "change a clan's prefix tag or main faction",
       "Changes the prefix tag or the main faction of the clan NAME (at least one of the two).\n",
       false,
       false},
      {"clan remove", "NAME", 1, 1, {}, "remove a clan; its members belong to no clan afterwards",
       "Removes the clan NAME; its members belong to the default clan afterwards. The only clan cannot\n"
       "be removed.\n",
       false, false},
      {"rep show", "CLAN", 1, 1, {}, "a clan's reputation towards each faction",
       "Prints each faction's nickname and display name and CLAN's reputation towards it. Writes\n"
       "nothing.\n",
       true, true},
      {"rep set", "CLAN FACTION VALUE", 3, 3, {}, "set a clan's reputation towards one faction",
       "Sets CLAN's reputation towards FACTION (its nickname or display name) to VALUE, a number from\n"
       "-1 to 1.\n",
       false, false},
      {"rep set-all", "CLAN VALUE", 2, 2, {}, "set a clan's reputation towards every faction",
       "Sets CLAN's reputation towards every faction (all 200 entries) to VALUE, from -1 to 1.\n", false,
       false},
      {"pack",
       "IN OUT",
       2,
       2,
       {{"--kind", "KIND", "huffman, lzss or lzw", true}},
       "write a file as a compressed file",
       "Writes IN's bytes to OUT as a compressed file of KIND. The program reads such files wherever\n"
       "it reads its configuration and roster files.\n",
       false,
       false},
      {"unpack", "IN OUT", 2, 2, {}, "write a file's content as a plain file",
       "Writes the content of IN (compressed or plain) to OUT as a plain file.\n", false, false},
      {"help", "[COMMAND]", 0, 2, {}, "this text, or a command's help",
       "Prints the help of COMMAND (\"rostermill help clan add\"), or of the program.\n", false, false},
      // For completion scripts: the names of the clans or of the characters in
      // the roster files, one per line, without a scan.
      {"__complete", "clans|characters", 1, 1, {}, "", "", true, false, true},
  };
  return table;
}

std::vector<OptionSyntax> MakeGlobalOptions() {
  // These options are accepted at any place on the line; StoreGlobalOption turns each into a
  // CommonOptions field or the help or version flag.
  return {
      {"--program-dir", "DIR", "folder of the configuration, roster and log files (default: the current folder)"},
      {"--accounts", "DIR",
       "the server's accounts folder (default: My Games/Freelancer/Accts/MultiPlayer below the documents folder)"},
      {"--quiet", "", "only the command's result and errors: no status lines, no per-file progress"},
      {"--format", "FORMAT", "text (the default) or json, for list, clan list, rep show, report and update --dry-run"},
      {"--keep-backups", "N",
       "how many update runs keep a backup of the save files they replaced (default 20; 0: none)"},
      {"--help", "", "this text; with a command, the command's help (also -h)"},
      {"--version", "", "the program's version"},
  };
}

const OptionSyntax* FindOption(const std::vector<OptionSyntax>& options, const std::string& name) {
  // A linear search by exact name; the result is nullptr when no option has that name.
  for (const OptionSyntax& option : options) {
    if (option.name == name) return &option;
  }
  return nullptr;
}

// "-0.5" and "-1" are values, not options.
bool IsNegativeNumber(const std::string& arg) {
  // "-5" and "-.5" count as numbers, while "-e5" and "-x" do not.
  return arg.size() >= 2 && arg[0] == '-' && (std::isdigit(static_cast<unsigned char>(arg[1])) || arg[1] == '.');
}

// A lone "-" is a word; "--" counts as an option here, and ParseCommandLine takes it as the end of
// options.
bool IsOption(const std::string& arg) { return arg.size() >= 2 && arg[0] == '-' && !IsNegativeNumber(arg); }

// The words that name a command with more than one word ("clan", "rep").
bool IsCommandGroup(const std::string& word) {
  // A word is a group when some command's name begins with it and a space, as clan and rep do; the
  // whole table is scanned on each call.
  for (const CommandSyntax& command : CommandTable()) {
    if (command.name.rfind(word + " ", 0) == 0) return true;
  }
  return false;
}

std::string SubcommandsOf(const std::string& group) {
  std::string names;
  for (const CommandSyntax& command : CommandTable()) {
    // For "clan" this gives "list, add, clone, rename, set, remove", in table order.
    if (command.name.rfind(group + " ", 0) != 0) continue;
    if (!names.empty()) names += ", ";
    names += command.name.substr(group.size() + 1);
  }
  return names;
}

bool StoreGlobalOption(const std::string& name, const std::string& value, ParsedCommandLine* parsed,
                       std::string* error) {
  CommonOptions& common = parsed->common;
  // Only names found in GlobalOptions come here; a name matched by no branch below is accepted and
  // stores nothing. Options that take no value arrive with an empty value.
  if (name == "--program-dir") {
    common.program_dir = value;
  } else if (name == "--accounts") {
    common.accounts = value;
  } else if (name == "--quiet") {
    common.quiet = true;
  } else if (name == "--format") {
    if (value != "text" && value != "json") {
      *error = "--format takes text or json, not '" + value + "'";
      return false;
    }
    common.json = value == "json";
  } else if (name == "--keep-backups") {
    char* end = nullptr;
    const unsigned long count = std::strtoul(value.c_str(), &end, 10);
    // strtoul would give 0 for "" and would read a leading minus, so both are refused before the
    // range check; 100000 itself is allowed.
    if (value.empty() || value[0] == '-' || *end != '\0' || count > 100000) {
      *error = "--keep-backups takes a number from 0 to 100000, not '" + value + "'";
      return false;
    }
    common.kept_backups = static_cast<uint32_t>(count);
  } else if (name == "--help") {
    parsed->help = true;
  } else if (name == "--version") {
    parsed->version = true;
  }
  return true;
}

}  // namespace

const std::vector<CommandSyntax>& CommandTable() {
  // Built once, on the first call; the vector lives until the program ends, so the pointers that
  // FindCommand returns stay valid.
  static const std::vector<CommandSyntax> table = MakeCommandTable();
  return table;
}

const std::vector<OptionSyntax>& GlobalOptions() {
  static const std::vector<OptionSyntax> options = MakeGlobalOptions();
  return options;
}

const CommandSyntax* FindCommand(const std::string& name) {
  // Exact match only: a two-word command is found by its joined name, such as "clan add".
  for (const CommandSyntax& command : CommandTable()) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

bool ParseCommandLine(const std::vector<std::string>& args, ParsedCommandLine* parsed, std::string* error) {
  std::vector<std::string> words;  // the command's name and arguments, in order
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // After "--" every argument is a word, even one beginning with -; negative numbers are words
    // anyway, so "rep set-all Clan -0.5" needs no "--".
    if (options_ended || !IsOption(arg)) {
      words.push_back(arg);
      continue;
    }
    if (arg == "--") {
      options_ended = true;
      continue;
    }
    // -h is the only short option, and it takes no value.
    if (arg == "-h") {
      parsed->help = true;
      continue;
    }
    // "--tag=ABC" splits into the name --tag and the value ABC; without '=', equals is npos and
    // the name is the whole argument.
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    // A command's options are known once its name has been read; options
    // before the command can only be the global ones.
    const CommandSyntax* command = nullptr;
    // The one-word name is tried first, then the first two words joined: with "clan add" read so
    // far, "clan" finds nothing and "clan add" is found.
    if (!words.empty()) {
      command = FindCommand(words[0]);
      if (command == nullptr && words.size() >= 2) command = FindCommand(words[0] + " " + words[1]);
    }
    // Global options are looked up first, so a command option with the same name as a global one
    // would never be reached.
    const OptionSyntax* option = FindOption(GlobalOptions(), name);
    const bool global = option != nullptr;
    if (option == nullptr && command != nullptr) option = FindOption(command->options, name);
    if (option == nullptr) {
      // The error names what went wrong: "frob --x" gives unknown command 'frob', "clan frob --x"
      // gives unknown command 'clan frob', and "clan --x", or "--x" with no word before it, gives
      // unknown option '--x'.
      const bool group_only = words.size() == 1 && IsCommandGroup(words[0]);
      if (command == nullptr && !words.empty() && !group_only) {
        const bool group = IsCommandGroup(words[0]) && words.size() >= 2;
        *error = "unknown command '" + (group ? words[0] + " " + words[1] : words[0]) + "'";
      } else {
        *error = "unknown option '" + name + "'";
      }
      return false;
    }
    std::string value;
    // An option without a value, such as --quiet, refuses "--quiet=yes".
    if (option->value_name.empty()) {
      if (equals != std::string::npos) {
        *error = name + " takes no value";
        return false;
      }
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      *error = name + " needs " + option->value_name;
      return false;
    }
    if (global) {
      if (!StoreGlobalOption(name, value, parsed, error)) return false;
    } else {
      // A repeated command option keeps the last value written.
      parsed->options[name] = value;
    }
  }
  // No words means success without a command, which RunCommandLine answers with the version or the
  // program's help.
  if (words.empty()) return true;

  std::size_t taken = 1;
  std::string name = words[0];
  if (IsCommandGroup(name)) {
    if (words.size() < 2) {
      // With help asked for, a bare group succeeds without a command, so the program's help is
      // printed.
      if (parsed->help) {
        // "rostermill clan --help": the program's help lists the group's commands.
        return true;
      }
      *error = name + " needs a command: " + SubcommandsOf(name);
      return false;
    }
    name += " " + words[1];
    taken = 2;
  }
  // A group with an unknown second word fails here, for instance with unknown command 'clan frob'.
  parsed->command = FindCommand(name);
  if (parsed->command == nullptr) {
    *error = "unknown command '" + name + "'";
    return false;
  }
  parsed->arguments.assign(words.begin() + static_cast<long>(taken), words.end());
  // Help skips the count and needed-option checks, so "clan add --help" works without NAME or
  // --tag.
  if (parsed->help) return true;
  const std::size_t count = parsed->arguments.size();
  // For instance, "rep set Clan 0.5" has 2 arguments against a least of 3 and gives "rep set takes
  // CLAN FACTION VALUE, not 2 arguments".
  if (count < parsed->command->least_arguments || count > parsed->command->most_arguments) {
    *error = parsed->command->name + " takes " +
             (parsed->command->arguments.empty() ? std::string("no arguments") : parsed->command->arguments) +
             ", not " + std::to_string(count) + " argument" + (count == 1 ? "" : "s");
    // The hint is added only when there are too many arguments.
    if (count > parsed->command->most_arguments) {
      *error += " (a name that begins with - follows --)";
    }
    return false;
  }
  for (const OptionSyntax& option : parsed->command->options) {
    if (option.needed && !parsed->Has(option.name)) {
      *error = parsed->command->name + " needs " + option.name + " " + option.value_name;
      return false;
    }
  }
  // --format json needs a command with a JSON form, and update has one only with --dry-run.
  if (parsed->common.json && (!parsed->command->has_json ||
                              (parsed->command->name == "update" && !parsed->Has("--dry-run")))) {
    *error = "--format json is for list, clan list, rep show, report and update --dry-run, not " +
             parsed->command->name;
    return false;
  }
  return true;
}

}  // namespace rm::cli
