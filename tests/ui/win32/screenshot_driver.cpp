// rostermill_screens.exe: runs the dialog program (CRostermillApp::InitInstance)
// and stops at the splash screen, the main window and the Edit Clans dialog so
// that scripts/screenshots.sh can take their pictures:
//   rostermill_screens.exe --signals DIR [--program-dir DIR] [--accounts DIR]
// At each stop it writes DIR\<name>.ready holding the window's place on the
// screen ("WIDTHxHEIGHT+X+Y") and goes on once DIR\<name>.go exists. Names:
// splash, main-window, edit-clans (which also writes DIR\edit-clans.bmp, see
// CopyToBitmap). Exits with 0 when every stop was passed.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/win32/win32_backend.h"
#include "platform/env.h"
#include "tests/ui/win32/window_driver.h"
#include "ui/arrow_bitmaps.h"
#include "ui/dialog_templates.h"
#include "ui/gui_options.h"
#include "ui/rostermill_app.h"

namespace rm::test {
namespace {

std::string g_signals;

bool FileExists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A stop: announces the window once it has been shown for a moment, then waits
// for the go-ahead.
// Writes what the window has drawn (read back from its own device context) into
// a 24-bit BMP file.
void CopyToBitmap(HWND window, const std::string& path) {
  RECT r;
  ::GetWindowRect(window, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;  // rows from the bottom, as in the file
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = ::SelectObject(dc, bitmap);
  HDC source = ::GetWindowDC(window);
  ::BitBlt(dc, 0, 0, width, height, source, 0, 0, SRCCOPY);
  ::ReleaseDC(window, source);
  ::GdiFlush();
  const DWORD row = ((width * 3 + 3) / 4) * 4;
  const DWORD image = row * height;
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;  // "BM"
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + image;
  if (std::FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, out);
    std::fwrite(bits, 1, image, out);
    std::fclose(out);
  }
  ::SelectObject(dc, old);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
}

// printed: also writes <name>.bmp with the window as it draws itself. Under Wine
// on a bare X server a second top-level window of the process stays black on
// the screen, though it works and paints (the tests drive it): its picture is
// taken this way.
std::vector<WindowDriver::Step> StopAt(const std::string& name, const std::function<HWND()>& find,
                                       bool printed = false) {
  auto shown_ticks = std::make_shared<int>(0);
  return {
      [=] {
        HWND window = find();
        if (!window) return false;
        if (++*shown_ticks < 10) return false;  // a few paints
        RECT r;
        ::GetWindowRect(window, &r);
        std::FILE* out = std::fopen((g_signals + "\\" + name + ".ready").c_str(), "w");
        if (!out) return true;
        std::fprintf(out, "%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        std::fclose(out);
        if (printed) CopyToBitmap(window, g_signals + "\\" + name + ".bmp");
        return true;
      },
      [=] { return FileExists(g_signals + "\\" + name + ".go"); },
  };
}

void Add(WindowDriver& driver, const std::vector<WindowDriver::Step>& steps) {
  for (const WindowDriver::Step& step : steps) driver.Then(step);
}

}  // namespace
}  // namespace rm::test

int main(int argc, char** argv) {
  using namespace rm;
  using namespace rm::test;
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args[0] == "--signals") {
    g_signals = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  AppOptions options;
  std::string error;
  if (g_signals.empty() || !ParseGuiOptions(args, &options, &error)) {
    std::fprintf(stderr, "usage: rostermill_screens --signals DIR [--program-dir DIR] [--accounts DIR]\n%s\n",
                 error.c_str());
    return 2;
  }
  std::unique_ptr<Env> env = CreatePlatformEnv();
  Win32DialogBackend backend(DrawArrowBitmap);
  WindowDriver driver;
  HWND main_window = nullptr;
  HWND edit = nullptr;
  Add(driver, StopAt("splash", [] { return FindDialogWithText("Continue"); }));
  driver.Then([] {
    Click(FindDialogWithText("Continue"), kIdOk);
    return true;
  });
  Add(driver, StopAt("main-window", [&] {
    main_window = FindDialog("Rostermill");
    return main_window && !ListEntries(main_window, main_ids::kPlayerList).empty() ? main_window : nullptr;
  }));
  // Posted rather than clicked from the timer: Wine shows a window's drawing
  // only once the loop that runs it waits for messages, which a modal loop
  // started inside a timer callback never lets it see.
  driver.Then([&] {
    ::PostMessageA(main_window, WM_COMMAND, MAKEWPARAM(main_ids::kEditClans, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(main_window, main_ids::kEditClans)));
    return true;
  });
  driver.Then([&] {
    edit = FindDialog("Edit Clans");
    if (!edit || ListEntries(edit, edit_clans_ids::kFactionsList).empty()) return false;
    const std::vector<std::string> clans = ComboEntries(edit, edit_clans_ids::kClanCombo);
    if (clans.size() > 2) SelectComboText(edit, edit_clans_ids::kClanCombo, clans[2]);
    const std::vector<std::string> factions = ListEntries(edit, edit_clans_ids::kFactionsList);
    if (factions.size() > 1) SelectListText(edit, edit_clans_ids::kFactionsList, factions[1]);
    return true;
  });
  Add(driver, StopAt("edit-clans", [&] { return edit; }, /*printed=*/true));
  driver.Then([&] {
    Click(edit, kIdOk);
    return true;
  });
  driver.Then([&] {
    if (FindDialog("Edit Clans")) return false;
    Click(main_window, kIdOk);
    return true;
  });
  CRostermillApp app(*env, backend, options);
  driver.Start(50, 120000);
  app.InitInstance();
  driver.Stop();
  return driver.Finished() && !driver.TimedOut() ? 0 : 1;
}
