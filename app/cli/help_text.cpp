/*
 * Builds the help texts as strings from the command table and the global options. Each command or
 * option becomes a label and a help line, and Columns lays these rows out in one aligned, wrapped
 * column. ProgramHelp lists every command not marked hidden, then the global options and the fixed
 * paragraphs on markers, files and exit status. CommandHelp gives one command's usage, details and
 * options. Nothing is printed here: callers print the returned text.
 */
#include "app/cli/help_text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace rm::cli {
namespace {

const char kAbout[] =
    "Keeps the clan roster of a Freelancer multiplayer server: scans the account folders, matches\n"
    "character names to clan tags, and writes each member's save file with the clan's reputation\n"
    "lines. Every command first loads the roster and scans the server, as the program does when it\n"
    "starts; a command that changes the roster saves ClanList.bin and PlyrList.bin before it ends.\n"
    "The commands that only show (list, report, config, clan list, rep show) write nothing.\n";

const char kMarkers[] =
    "List markers (in front of each name in the server list):\n"
    "  M=>   a validated member of a clan\n"
    "  ==>   a character whose name carries a clan's tag, awaiting validation\n"
    "  F=>   a character of the default clan (\"Freelancer\": the players of no clan)\n"
    "  >>>   a character that a clan holds with no status\n";

const char kFiles[] =
    "Files (in the program folder):\n"
    "  QUIL_Factions.txt    the factions, one per line: nickname, comma, display name\n"
    "  QUIL_BaseClans.txt   the clans of a new roster: name, main faction nickname, prefix tag\n"
    "  ClanList.bin         the clans: tags, main factions, reputations, flags\n"
    "  PlyrList.bin         the characters: name, status, clan, save file\n"
    "  PlyrLogs N.log       characters whose roster name differs from their save file's\n"
    "  rostermill.lock      held while a program runs on the folder; one at a time\n"
  "  backups/RUN/         the save files an update run replaced, and its manifest.txt\n";

// Windows builds list only Ctrl+C; other builds also list SIGTERM with status 143.
const char kExitStatus[] =
    "Exit status:\n"
    "  0     the command did its job\n"
    "  1     it failed (the reason is on standard error)\n"
    "  2     wrong usage\n"
#ifdef _WIN32
    "  130   stopped by Ctrl+C; every file is its old or its new version\n";
#else
    "  130   stopped by SIGINT (Ctrl-C); every file is its old or its new version\n"
    "  143   stopped by SIGTERM; the same\n";
#endif

// A needed option is shown bare and any other in brackets: a needed "--tag TAG" stays as it is,
// while an optional "--faction NICK" becomes "[--faction NICK]".
std::string OptionUsage(const OptionSyntax& option) {
  std::string text = option.name;
  if (!option.value_name.empty()) text += " " + option.value_name;
  if (option.needed) return text;
  std::string optional = "[";
  optional += text;
  optional += "]";
  return optional;
}

std::string OptionLabel(const OptionSyntax& option) {
  // Only --help gets its short form "-h, " in front, because the parser accepts -h as well.
  std::string label = option.name == "--help" ? "-h, --help" : option.name;
  if (!option.value_name.empty()) label += " " + option.value_name;
  return label;
}

// Words of text in lines of at most width characters.
std::vector<std::string> Wrapped(const std::string& text, std::size_t width) {
  // Starts with one empty line, so empty text still yields one empty line, which Columns then ends
  // with a newline.
  std::vector<std::string> lines(1);
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // A word moves to a new line only when the current line already holds text, so a word longer
    // than width stays whole on a line of its own. With width 10, "aaaa bbbb cc" gives "aaaa bbbb"
    // (9 characters), then "cc", since 9 + 1 + 2 > 10.
    if (!lines.back().empty() && lines.back().size() + 1 + word.size() > width) lines.emplace_back();
    if (!lines.back().empty()) lines.back() += ' ';
    lines.back() += word;
    // Skips the space. Two spaces in a row yield an empty word, which adds a second space to the
    // line, so "a  b" stays "a  b".
    start = end + 1;
  }
  return lines;
}

// "  label  text" rows with the texts in one column, wrapped to 79 columns; a
// label too long for the column has its text on the lines below.
std::string Columns(const std::vector<std::pair<std::string, std::string>>& rows) {
  // Labels longer than kLabelWidth do not widen the column; their text starts on the next line
  // instead.
  constexpr std::size_t kLabelWidth = 24;
  constexpr std::size_t kLineWidth = 79;
  std::size_t width = 0;
  for (const auto& row : rows) {
    if (row.first.size() <= kLabelWidth) width = std::max(width, row.first.size());
  }
  // The text column starts at width + 4: two spaces before the label and two after the widest
  // short label. With labels of 10 and 30 characters, width is 10, so the text starts at column 14
  // and wraps at 79 - 14 = 65 characters.
  const std::string indent(width + 4, ' ');
  std::string text;
  for (const auto& row : rows) {
    text += "  " + row.first;
    std::vector<std::string> lines = Wrapped(row.second, kLineWidth - indent.size());
    // Only a label longer than kLabelWidth can exceed width here, so only such labels break before
    // their text.
    if (row.first.size() > width) {
      text += "\n" + indent;
    } else {
      text += std::string(width - row.first.size() + 2, ' ');
    }
    // The first wrapped line follows the label's padding; each later line gets the full indent.
    for (std::size_t i = 0; i < lines.size(); ++i) text += (i == 0 ? "" : indent) + lines[i] + "\n";
  }
  return text;
}

}  // namespace

std::string UsageLine(const CommandSyntax& command) {
  std::string line = command.name;
  if (!command.arguments.empty()) line += " " + command.arguments;
  for (const OptionSyntax& option : command.options) line += " " + OptionUsage(option);
  return line;
}

std::string ProgramHelp() {
  std::string text = "Usage: rostermill [OPTION]... COMMAND [ARGUMENT]...\n\n";
  text += kAbout;
  text += "\nCommands:\n";
  std::vector<std::pair<std::string, std::string>> rows;
  for (const CommandSyntax& command : CommandTable()) {
    if (!command.hidden) rows.emplace_back(UsageLine(command), command.summary);
  }
  text += Columns(rows);
  text += "\nOptions:\n";
  rows.clear();
  for (const OptionSyntax& option : GlobalOptions()) rows.emplace_back(OptionLabel(option), option.help);
  text += Columns(rows);
  text +=
      "\nOptions may stand before or after the command, as --option VALUE or --option=VALUE; -- ends\n"
      "them, so that a name that begins with - can follow.\n\n";
  text += kMarkers;
  text += "\n";
  text += kFiles;
  text += "\n";
  text += kExitStatus;
  text += "\n\"rostermill help COMMAND\" describes a command and its options.\n";
  return text;
}

std::string CommandHelp(const CommandSyntax& command) {
  std::string text = "Usage: rostermill [OPTION]... " + UsageLine(command) + "\n\n" + command.details;
  if (!command.options.empty()) {
    text += "\nOptions:\n";
    std::vector<std::pair<std::string, std::string>> rows;
    for (const OptionSyntax& option : command.options) rows.emplace_back(OptionLabel(option), option.help);
    text += Columns(rows);
  }
  // Only list and scan show markers, so only their help repeats kMarkers.
  if (command.name == "list" || command.name == "scan") text += std::string("\n") + kMarkers;
  if (command.has_json) text += "\nWith --format json the result is one JSON document on standard output.\n";
  text += "\nThe options of every command: see rostermill --help.\n";
  return text;
}

std::string VersionLine() { return std::string("rostermill ") + RM_VERSION + "\n"; }

}  // namespace rm::cli
