#include "platform/console_text.h"

#include <algorithm>
#include <string>

#include "platform/terminal_text.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <windows.h>

#include "platform/win32_text.h"
#endif

namespace rm {
namespace {

#ifdef _WIN32
// text with every control character but line feed and tab, DEL and every C1
// character written as "\xHH"; a carriage return before a line feed dropped.
std::wstring ConsoleSafe(const std::wstring& text) {
  static const wchar_t kHex[] = L"0123456789ABCDEF";
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const wchar_t c = text[i];
    if (c == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;
    const bool control = (c < 0x20 && c != L'\n' && c != L'\t') || (c >= 0x7F && c <= 0x9F);
    if (!control) {
      out += c;
      continue;
    }
    out += L"\\x";
    out += kHex[(c >> 4) & 0xF];
    out += kHex[c & 0xF];
  }
  return out;
}

// The console behind stream, or null when the stream goes to a file or a pipe.
HANDLE ConsoleOf(std::FILE* stream) {
  const intptr_t os_handle = _get_osfhandle(_fileno(stream));
  if (os_handle == -1) return nullptr;
  HANDLE handle = reinterpret_cast<HANDLE>(os_handle);
  DWORD mode = 0;
  return ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}
#endif

}  // namespace

void WriteConsoleText(std::FILE* stream, std::string_view text) {
#ifdef _WIN32
  if (HANDLE console = ConsoleOf(stream)) {
    std::fflush(stream);
    const std::wstring wide = ConsoleSafe(SystemTextToWideForDisplay(text));
    std::size_t done = 0;
    while (done < wide.size()) {
      const DWORD want = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 16384));
      DWORD written = 0;
      if (!::WriteConsoleW(console, wide.data() + done, want, &written, nullptr) || written == 0) return;
      done += written;
    }
    return;
  }
#endif
  const std::string safe = TerminalSafe(text);
  std::fwrite(safe.data(), 1, safe.size(), stream);
}

}  // namespace rm
