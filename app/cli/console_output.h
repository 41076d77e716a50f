// Everything the command line prints goes through these functions: the text is
// formatted, then made safe for a terminal (WriteConsoleText), since names, lines and
// paths come from files that others write.
#ifndef ROSTERMILL_APP_CLI_CONSOLE_OUTPUT_H_
#define ROSTERMILL_APP_CLI_CONSOLE_OUTPUT_H_

#include <string>

// The formats follow the C library's printf; on Windows that is MinGW's own,
// which the compiler checks as gnu_printf.
#ifdef _WIN32
#define RM_PRINTF_FORMAT __attribute__((format(gnu_printf, 1, 2)))
#else
#define RM_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#endif

namespace rm::cli {

// printf to standard output.
void Print(const char* format, ...) RM_PRINTF_FORMAT;
// printf to standard error, flushed at once.
void PrintError(const char* format, ...) RM_PRINTF_FORMAT;
// text as it is (made safe) to standard output.
void PrintText(const std::string& text);

// "rostermill: reason" on standard error; returns kExitFailed (1).
int Fail(const std::string& reason);
// "rostermill: what (see rostermill --help)" on standard error; returns
// kExitUsage (2).
int UsageError(const std::string& what);
// A message made for a message box ("...,\r\nadd a new clan ...") as one line.
std::string OneLine(const std::string& message);

}  // namespace rm::cli

#endif  // ROSTERMILL_APP_CLI_CONSOLE_OUTPUT_H_
