/*
 * Builds the player log from the roster. LogPlayers walks the players and compares each stored
 * name with the name decoded from that player's own save-file lines. It collects one log line per
 * mismatch in the io object's log list, which AddLogLine caps at kMaxOutputLines. SaveNextLog then
 * picks the first free numbered file name, copies the log lines into the output lines, writes
 * them, and empties the log list.
 */
#include "operations/player_logging.h"

#include <cstdio>

#include "operations/player_update.h"
#include "operations/safe_name.h"
#include "playerfiles/character_lines.h"

namespace rm {
namespace {

// "%4u" pads to a width of four with spaces, so k = 7 gives base + "   7", while 12345 is appended
// unpadded.
std::string Numbered(const std::string& base, uint32_t k) {
  char number[16];
  std::snprintf(number, sizeof number, "%4u", k);
  return base + number;
}

// The name in a player's own save file: its first "name = " line, decoded.
std::string NameInFile(const LineTable& lines) {
  for (uint32_t i = 0; i < lines.Count(); ++i) {
    // substr(7) drops the seven characters of "name = " before decoding. Only the first such line
    // counts, and a table without one gives an empty name, which then differs from any non-empty
    // roster name.
    if (lines.Kind(i) == LineName) return DecodeHexName(lines.Text(i).substr(7));
  }
  return std::string();
}

}  // namespace

void ClearLogLines(ZTFileIO& io) { io.LogLines().clear(); }

bool AddLogLine(ZTFileIO& io, const std::string& line) {
  if (line.empty() || io.LogLines().size() >= kMaxOutputLines) return false;
  io.LogLines().push_back(line);
  return true;
}

// Probing starts at 0 and stops at 0xFFFFFFFF, so k never wraps back to 0.
std::string NextLogName(ZTFileIO& io, const std::string& base) {
  uint32_t k = 0;
  while (k < 0xFFFFFFFFu && io.FileExists(Numbered(base, k) + ".log")) ++k;
  return Numbered(base, k);
}

bool SaveLogLines(ZTFileIO& io, const std::string& base_name, int32_t kind) {
  if (io.LogLines().empty()) return false;
  // The output line list is reused as the write buffer, so whatever it held before is discarded.
  io.ClearOutputLines();
  for (const std::string& line : io.LogLines()) io.AddOutputLine(line);
  return io.SaveLineFile(base_name + ".log", kind) && io.FileOk();
}

bool SaveNextLog(ZTFileIO& io, const std::string& base, int32_t kind) {
  // The log list is emptied whether or not the write succeeded.
  bool saved = SaveLogLines(io, NextLogName(io, base), kind);
  ClearLogLines(io);
  return saved;
}

uint32_t LogPlayers(RosterContext& context) {
  RosterStore& store = context.store;
  // Integer division: the automatic mode's 150 gives a 3 ms sleep per player, and any value below
  // 50 gives no sleep.
  const uint32_t pause = store.PlayerDelayMs / 50;
  const uint32_t n = store.NumPlayers;
  if (n == 0) return 0;
  ClearLogLines(context.io);
  ShowUpdatingNotice(context);
  uint32_t logged = 0;
  // NumPlayers is checked again on every pass, so the loop never indexes past a roster that has
  // become smaller than n.
  for (uint32_t i = 0; i < n && i < store.NumPlayers; ++i) {
    // The file's name as the roster would store it: a name that differs only by
    // the bytes the roster replaces is no difference, and a crafted name cannot
    // forge log lines.
    const std::string file_name = SafeName(NameInFile(store.Lines[i]));
    if (file_name != store.PlayerName[i]) {
      char index[16];
      std::snprintf(index, sizeof index, "%u", i);
      AddLogLine(context.io, std::string(index) + " -> " + file_name + " - " + SafeName(store.PlayerName[i]));
      ++logged;
    }
    if (pause != 0) context.env.SleepMs(pause);
    if (context.env.StopSignalReceived() != StopSignal::kNone) store.StopRequested = true;
    // A stop returns before anything is saved. The collected lines stay in the log list until the
    // next run clears them.
    if (store.StopRequested) return logged;
  }
  // A file is written only when at least one mismatch was logged.
  if (logged != 0 && !SaveNextLog(context.io, store.ProgramFolder + "PlyrLogs", COMPRESS_NONE)) {
    ++context.failed_writes;
    context.window.ReportProblem(context.io.LastStatus().message());
  }
  context.window.ShowStatus("Player Logging Complete");
  return logged;
}

}  // namespace rm
