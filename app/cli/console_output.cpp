/*
 * Formats printf-style text into a string and hands it to WriteConsoleText for standard output or
 * standard error. Fail and UsageError add the program's prefix and return the exit status that the
 * caller passes on.
 */
#include "app/cli/console_output.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "app/cli/cli_commands.h"
#include "platform/console_text.h"

namespace rm::cli {
namespace {

std::string Format(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // vsnprintf with a null buffer only measures the text. It works on a copy because a va_list can
  // be used up once, and args is needed again for the real write below.
  const int needed = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (needed <= 0) return std::string();
  std::vector<char> buffer(static_cast<std::size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), format, args);
  return std::string(buffer.data(), static_cast<std::size_t>(needed));
}

void Write(std::FILE* stream, const std::string& text) { WriteConsoleText(stream, text); }

}  // namespace

void Print(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Write(stdout, Format(format, args));
  va_end(args);
}

void PrintError(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::fflush(stdout);  // so that what came before stands before it
  Write(stderr, Format(format, args));
  va_end(args);
  std::fflush(stderr);
}

void PrintText(const std::string& text) { Write(stdout, text); }

int Fail(const std::string& reason) {
  PrintError("rostermill: %s\n", reason.c_str());
  return kExitFailed;
}

int UsageError(const std::string& what) {
  PrintError("rostermill: %s (see rostermill --help)\n", what.c_str());
  return kExitUsage;
}

std::string OneLine(const std::string& message) {
  std::string line;
  for (std::size_t i = 0; i < message.size(); ++i) {
    // Only the two-character pair \r\n becomes one space, so "a,\r\nb" gives "a, b"; a lone \r or
    // \n is kept as it is.
    if (message[i] == '\r' && i + 1 < message.size() && message[i + 1] == '\n') {
      line += ' ';
      ++i;
    } else {
      line += message[i];
    }
  }
  return line;
}

}  // namespace rm::cli
