// Every static text of every dialog template, measured as a real dialog shows it
// (under Wine on Linux, with the fonts a prefix has): each dialog is created by
// the Win32 backend, and each static control's text is measured with the
// control's own font, wrapped as the control wraps it, against the control's
// client rectangle less a margin.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/win32/win32_backend.h"
#include "tests/ui/win32/window_driver.h"
#include "ui/dialog_templates.h"

namespace rm::test {
namespace {

// Room that a text must leave in its control, in dialog units (an average
// character is 4 wide and 8 high): one character across, so that a font a little
// wider than the one measured still fits. Down, none: the control must hold every
// line of the wrapped text, and a one-line label is 8 units, exactly one line.
constexpr int kMarginWidth = 4;
constexpr int kMarginHeight = 0;

struct StaticText {
  std::string text;
  std::string face;     // the font the control draws with
  SIZE client = {};     // pixels
  SIZE needed = {};     // pixels, wrapped at the client width less the margin
  SIZE margin = {};     // pixels
};

std::string Narrow(const std::wstring& wide) {
  std::string text;
  for (wchar_t c : wide) text += c < 128 ? static_cast<char>(c) : '?';
  return text;
}

// Measures the static control as it draws itself: its font, its alignment, word
// breaks at its width, '&' as a prefix unless SS_NOPREFIX.
StaticText Measure(HWND dialog, HWND control) {
  StaticText result;
  wchar_t text[1024] = {};
  ::GetWindowTextW(control, text, 1024);
  result.text = Narrow(text);
  RECT client;
  ::GetClientRect(control, &client);
  result.client = {client.right, client.bottom};
  RECT margin = {0, 0, kMarginWidth, kMarginHeight};
  ::MapDialogRect(dialog, &margin);
  result.margin = {margin.right, margin.bottom};

  const LONG style = ::GetWindowLongW(control, GWL_STYLE);
  UINT format = DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS;
  if ((style & SS_TYPEMASK) == SS_CENTER) format |= DT_CENTER;
  if ((style & SS_TYPEMASK) == SS_RIGHT) format |= DT_RIGHT;
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  HFONT font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
  EXPECT_NE(font, nullptr) << "\"" << result.text << "\" has no font of its dialog";
  HDC dc = ::GetDC(control);
  HGDIOBJ old = ::SelectObject(dc, font ? static_cast<HGDIOBJ>(font) : ::GetStockObject(SYSTEM_FONT));
  wchar_t face[LF_FACESIZE] = {};
  ::GetTextFaceW(dc, LF_FACESIZE, face);
  result.face = Narrow(face);
  RECT needed = {0, 0, client.right - margin.right, 0};
  ::DrawTextW(dc, text, -1, &needed, format);
  result.needed = {needed.right - needed.left, needed.bottom - needed.top};
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  return result;
}

// The static texts of the template's dialog, created by the Win32 backend.
std::vector<StaticText> MeasureStaticTexts(const DialogTemplate& t) {
  Win32DialogBackend backend;
  Dialog dialog(backend, t);
  WindowDriver driver;
  std::vector<StaticText> texts;
  driver.Then([&] {
    HWND window = static_cast<HWND>(backend.InnermostWindow());
    if (!window || !::IsWindowVisible(window)) return false;
    // The dialog's children are its template's controls, in the same order.
    HWND child = ::GetWindow(window, GW_CHILD);
    for (const ControlTemplate& control : t.controls) {
      if (!child) break;
      if (control.kind == ControlKind::kStatic) {
        texts.push_back(Measure(window, child));
        EXPECT_EQ(texts.back().text, control.text);
      }
      child = ::GetWindow(child, GW_HWNDNEXT);
    }
    EXPECT_EQ(child, nullptr) << "more windows than controls";
    ::PostMessageA(window, WM_CLOSE, 0, 0);
    return true;
  });
  driver.Start();
  EXPECT_NE(dialog.DoModal(), -1);
  driver.Stop();
  EXPECT_TRUE(driver.Finished());
  return texts;
}

constexpr int kTemplates[] = {kAboutBoxTemplate,  kMainWindowTemplate, kTextBoxTemplate,
                              kEditClansTemplate, kYesOrNoTemplate,    kSplashTemplate};

TEST(StaticTextFitCoverageTest, EveryTemplateIsMeasured) {
  for (int id = 0; id < 0x10000; ++id) {
    if (!FindDialogTemplate(id)) continue;
    EXPECT_NE(std::find(std::begin(kTemplates), std::end(kTemplates), id), std::end(kTemplates)) << id;
  }
}

class StaticTextFitTest : public ::testing::TestWithParam<int> {};

TEST_P(StaticTextFitTest, EveryStaticTextFitsItsControl) {
  const DialogTemplate* t = FindDialogTemplate(GetParam());
  ASSERT_NE(t, nullptr);
  int statics = 0;
  for (const ControlTemplate& control : t->controls) statics += control.kind == ControlKind::kStatic;
  const std::vector<StaticText> texts = MeasureStaticTexts(*t);
  ASSERT_EQ(static_cast<int>(texts.size()), statics);
  for (const StaticText& s : texts) {
    SCOPED_TRACE("\"" + s.text + "\" in " + s.face);
    EXPECT_LE(s.needed.cx + s.margin.cx, s.client.cx) << "too narrow: the text needs " << s.needed.cx << " + "
                                                      << s.margin.cx << " pixels";
    EXPECT_LE(s.needed.cy + s.margin.cy, s.client.cy) << "too low: the text, wrapped, needs " << s.needed.cy
                                                      << " + " << s.margin.cy << " pixels";
  }
}

INSTANTIATE_TEST_SUITE_P(AllDialogs, StaticTextFitTest, ::testing::ValuesIn(kTemplates),
                         [](const ::testing::TestParamInfo<int>& info) { return "Template" + std::to_string(info.param); });

}  // namespace
}  // namespace rm::test
