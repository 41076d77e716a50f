#include "app/cli/console_output.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/console_text.h"

namespace rm::cli {
namespace {

std::string Format(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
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

}  // namespace rm::cli
