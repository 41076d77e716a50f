// The player log: for every player whose roster name differs from the name in its
// own save file, one line "<index> -> <file name> - <roster name>", written to a
// new file "PlyrLogs<number>.log" with the first free number.
#ifndef ROSTERMILL_OPERATIONS_PLAYER_LOGGING_H_
#define ROSTERMILL_OPERATIONS_PLAYER_LOGGING_H_

#include <cstdint>
#include <string>

#include "operations/roster_context.h"
#include "streams/zt_file_io.h"

namespace rm {

void ClearLogLines(ZTFileIO& io);
// Appends line unless it is empty or the list is full; true when appended.
bool AddLogLine(ZTFileIO& io, const std::string& line);
// base followed by the first number k (from 0) in "%4u" form for which no file
// base + k + ".log" exists.
std::string NextLogName(ZTFileIO& io, const std::string& base);
// Writes the log lines to base_name + ".log", each followed by CR LF; false when
// the list is empty or the file could not be written.
bool SaveLogLines(ZTFileIO& io, const std::string& base_name, int32_t kind);
// NextLogName, SaveLogLines, ClearLogLines.
bool SaveNextLog(ZTFileIO& io, const std::string& base, int32_t kind);

// The logging run of the automatic mode; log files go to ProgramFolder. Returns
// the number of players logged.
uint32_t LogPlayers(RosterContext& context);

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_PLAYER_LOGGING_H_
