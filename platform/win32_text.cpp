/*
 * Converts text between the system code page and UTF-16 with the Win32 conversion calls, in strict
 * forms that report failure and display forms that substitute. Narrow and Widen do the
 * size-then-fill conversion that every public function goes through. Their empty result stands for
 * failure, so each caller tells it apart from empty input. WideToSystemText accepts only a round
 * trip that gives back the same text, and SystemTextToUtf8 passes through UTF-16.
 */
#include "platform/win32_text.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace rm {
namespace {

// The flags that refuse a silent substitution, where the code page takes them:
// UTF-8 and UTF-7 accept none of WC_NO_BEST_FIT_CHARS.
DWORD StrictFlags(UINT code_page) {
  // With UTF-8, WC_ERR_INVALID_CHARS makes the call fail on an unpaired surrogate. Other code
  // pages get WC_NO_BEST_FIT_CHARS, so they substitute a default character rather than a
  // look-alike.
  return code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : code_page == CP_UTF7 ? 0 : WC_NO_BEST_FIT_CHARS;
}

std::string Narrow(UINT code_page, DWORD flags, std::wstring_view wide) {
  if (wide.empty()) return std::string();
  // With no buffer, the call returns the length needed. A result of 0 or less means the conversion
  // failed, and the function then returns an empty string.
  const int length = ::WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
  if (length <= 0) return std::string();
  std::string text(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(code_page, flags, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                        nullptr);
  return text;
}

std::wstring Widen(UINT code_page, DWORD flags, std::string_view text) {
  if (text.empty()) return std::wstring();
  const int length = ::MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(code_page, flags, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

}  // namespace

bool SystemTextToWide(std::string_view text, std::wstring* wide) {
  *wide = Widen(CP_ACP, MB_ERR_INVALID_CHARS, text);
  // Non-empty text that gives an empty result was refused by MB_ERR_INVALID_CHARS.
  if (!wide->empty() || text.empty()) return true;
  return false;
}

bool WideToSystemText(std::wstring_view wide, std::string* text) {
  const UINT code_page = ::GetACP();
  *text = Narrow(code_page, StrictFlags(code_page), wide);
  // The way back must give the same characters: a default character or a
  // best-fit substitute does not.
  std::wstring back;
  // A missing character still converts successfully, as the default character. Only comparing the
  // text converted back with wide catches that.
  if (wide.empty() || (!text->empty() && SystemTextToWide(*text, &back) && back == wide)) return true;
  text->clear();
  return false;
}

std::string WideToSystemTextForDisplay(std::wstring_view wide) {
  const UINT code_page = ::GetACP();
  std::string text = Narrow(code_page, code_page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS, wide);
  // When the conversion fails entirely, "?" stands in, so a message never shows an empty name.
  return text.empty() && !wide.empty() ? std::string("?") : text;
}

std::wstring SystemTextToWideForDisplay(std::string_view text) { return Widen(CP_ACP, 0, text); }

bool SystemTextToUtf8(std::string_view text, std::string* utf8) {
  std::wstring wide;
  utf8->clear();
  if (!SystemTextToWide(text, &wide)) return false;
  *utf8 = Narrow(CP_UTF8, 0, wide);
  // An empty UTF-8 result is a failure only when text was not empty.
  return !utf8->empty() || text.empty();
}

std::string SystemCodePageName() { return "code page " + std::to_string(::GetACP()); }

std::string NotInSystemCodePage(const std::string& what, std::wstring_view shown) {
  return what + " \"" + WideToSystemTextForDisplay(shown) + "\" has characters that the system code page (" +
         SystemCodePageName() +
         ") cannot hold; the program keeps names and paths in that code page, as its roster files do. Use a "
         "name that it can hold, or the system locale of that language";
}

}  // namespace rm
