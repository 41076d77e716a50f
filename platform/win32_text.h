// Text between the program's 8-bit strings and the UTF-16 of the Windows wide
// calls. The program keeps names and paths in the system code page (the ANSI code
// page), which is also how the roster files store them; the system itself names
// files in UTF-16. A name that the code page cannot hold is never mapped to a
// look-alike ("Ö" for "Ő", '?' for "Ж"): that would name another file, or none.
#ifndef ROSTERMILL_PLATFORM_WIN32_TEXT_H_
#define ROSTERMILL_PLATFORM_WIN32_TEXT_H_

#include <string>
#include <string_view>

namespace rm {

// text (system code page) in UTF-16. False, with *wide empty, when text holds
// bytes that are no character of the code page.
bool SystemTextToWide(std::string_view text, std::wstring* wide);

// wide in the system code page, when every character has its own code there and
// the text converts back to exactly wide. False, with *text empty, otherwise.
bool WideToSystemText(std::wstring_view wide, std::string* text);

// wide in the system code page for a message: a character that the code page
// lacks shows as '?'. Never a path.
std::string WideToSystemTextForDisplay(std::wstring_view wide);

// text (system code page) in UTF-16 for display: bytes that are no character of
// the code page show as the replacement character.
std::wstring SystemTextToWideForDisplay(std::string_view text);

// text (system code page) in UTF-8, when every byte is a character of the code
// page; false, with *utf8 empty, otherwise.
bool SystemTextToUtf8(std::string_view text, std::string* utf8);

// What messages call the system code page: "code page 1252".
std::string SystemCodePageName();

// The message for a name that the system code page cannot hold; what names the
// thing ("the documents folder", "the argument"), shown is the name itself.
std::string NotInSystemCodePage(const std::string& what, std::wstring_view shown);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_WIN32_TEXT_H_
