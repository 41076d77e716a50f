// The Win32 backend's own behaviour with a dialog that has one control of every
// kind: the in-memory template, the mapping of window messages to the layer's
// events, and what the layer expects of the controls.
#include "platform/dialog/win32/win32_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

// The Env classes come before <windows.h>, whose macros rename DeleteFile.
#include "tests/platform/dialog/test_dialog.h"
#include "ui/dialog_templates.h"

#include "platform/dialog/list_order.h"
#include "platform/dialog/win32/memory_template.h"
#include "platform/dialog/win32/win32_window.h"
#include "tests/ui/win32/window_driver.h"

#include <commctrl.h>

namespace rm::test {
namespace {

using Strings = std::vector<std::string>;

const DialogTemplate& LaidOutTemplate() {
  static const DialogTemplate dialog = [] {
    DialogTemplate t = MakeTestTemplate(901, dlg::kCaption | dlg::kSystemMenu, kIdOk);
    t.caption = "Backend Test";
    t.width = 300;
    t.height = 200;
    int y = 4;
    for (ControlTemplate& c : t.controls) {  // one row each, so that clicks land
      c.x = 4;
      c.y = y;
      c.width = c.kind == ControlKind::kTrackBar ? 200 : 120;
      c.height = (c.kind == ControlKind::kComboDropDown || c.kind == ControlKind::kComboDropList) ? 60 : 12;
      y += 13;
    }
    return t;
  }();
  return dialog;
}

TEST(MemoryTemplateTest, ControlStylesFollowTheTemplate) {
  auto style = [](ControlKind kind, uint32_t flags) { return ControlClassOf(Control(1, kind, "", flags)).style; };
  struct Row {
    ControlKind kind;
    uint32_t flags;
    uint32_t set;
    uint32_t clear;
  } rows[] = {
      // Sorted lists are native sorted lists.
      {ControlKind::kListBox, ctl::kSorted, WS_VISIBLE | LBS_NOINTEGRALHEIGHT | LBS_SORT, LBS_NOTIFY},
      {ControlKind::kListBox, ctl::kSorted | ctl::kNotify, LBS_NOTIFY | LBS_SORT, 0},
      {ControlKind::kListBox, 0, LBS_NOINTEGRALHEIGHT, LBS_SORT},
      {ControlKind::kComboDropDown, ctl::kSorted, CBS_DROPDOWN | CBS_SORT, 0},
      {ControlKind::kComboDropList, ctl::kSorted, CBS_DROPDOWNLIST | CBS_SORT, 0},
      {ControlKind::kComboDropList, 0, CBS_DROPDOWNLIST, CBS_SORT},
      {ControlKind::kTrackBar, ctl::kTicks, TBS_AUTOTICKS, TBS_NOTICKS},
      {ControlKind::kPushButton, ctl::kDefault | ctl::kHidden, BS_DEFPUSHBUTTON, WS_VISIBLE},
      {ControlKind::kPictureButton, 0, BS_BITMAP, 0},
      {ControlKind::kCheckBox, 0, BS_AUTOCHECKBOX, 0},
      {ControlKind::kEdit, ctl::kReadOnly | ctl::kCentred | ctl::kNumber, ES_READONLY | ES_CENTER | ES_NUMBER, ES_MULTILINE},
      {ControlKind::kEdit, ctl::kMultiLine | ctl::kVScroll | ctl::kDisabled, ES_MULTILINE | WS_VSCROLL | WS_DISABLED, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.kind));
    EXPECT_EQ(style(row.kind, row.flags) & row.set, row.set);
    EXPECT_EQ(style(row.kind, row.flags) & row.clear, 0u);
  }
  EXPECT_STREQ(ControlClassOf(Control(1, ControlKind::kTrackBar, "")).name, TRACKBAR_CLASSA);
  EXPECT_EQ(ControlClassOf(Control(1, ControlKind::kListBox, "")).atom, 0x0083);
}

TEST(MemoryTemplateTest, HeaderCarriesSizeFontAndEveryControl) {
  const DialogTemplate& t = LaidOutTemplate();
  std::vector<uint16_t> words = BuildMemoryTemplate(t);
  const DLGTEMPLATE* header = reinterpret_cast<const DLGTEMPLATE*>(words.data());
  EXPECT_EQ(header->cdit, t.controls.size());
  EXPECT_EQ(header->cx, 300);
  EXPECT_EQ(header->cy, 200);
  EXPECT_TRUE(header->style & DS_SETFONT);
  EXPECT_TRUE(header->style & WS_CAPTION);
  std::u16string all(words.begin(), words.end());
  EXPECT_NE(all.find(u"Backend Test"), std::u16string::npos);
  // The TrueType stand-in for the template's bitmap font, sharp at any scale.
  EXPECT_EQ(all.find(u"MS Sans Serif"), std::u16string::npos);
  EXPECT_NE(all.find(u"MS Shell Dlg"), std::u16string::npos);
  EXPECT_EQ(WindowsFontName("Times New Roman"), "Times New Roman");
  EXPECT_NE(DialogStyleOf(YesOrNoTemplate()) & WS_CAPTION, static_cast<uint32_t>(WS_CAPTION));  // WS_BORDER alone
}

TEST(CommandCodeTest, NotificationsMapByControlKind) {
  ControlTemplate button = Control(1, ControlKind::kPushButton, "");
  ControlTemplate list = Control(2, ControlKind::kListBox, "");
  ControlTemplate combo = Control(3, ControlKind::kComboDropDown, "");
  ControlTemplate edit = Control(4, ControlKind::kEdit, "");
  EXPECT_EQ(CommandCodeOf(&button, BN_CLICKED), CommandCode::kClicked);
  EXPECT_EQ(CommandCodeOf(&list, LBN_SELCHANGE), CommandCode::kSelectionChanged);
  EXPECT_EQ(CommandCodeOf(&list, LBN_DBLCLK), CommandCode::kDoubleClicked);
  EXPECT_EQ(CommandCodeOf(&combo, CBN_SELCHANGE), CommandCode::kSelectionChanged);
  EXPECT_EQ(CommandCodeOf(&combo, CBN_EDITCHANGE), CommandCode::kEditChanged);
  EXPECT_EQ(CommandCodeOf(&edit, EN_CHANGE), CommandCode::kEditChanged);
  EXPECT_EQ(CommandCodeOf(nullptr, 0), CommandCode::kClicked);  // IDCANCEL from the Escape key
  EXPECT_FALSE(CommandCodeOf(&edit, EN_SETFOCUS).has_value());
  EXPECT_FALSE(CommandCodeOf(&combo, CBN_DROPDOWN).has_value());
  EXPECT_FALSE(CommandCodeOf(&list, LBN_SETFOCUS).has_value());
}

// Native sorted lists against the layer's list order: names are added to a real
// list box and combo box with the styles the backend gives sorted ones, and the
// system sorts them (LB_ADDSTRING, CB_ADDSTRING). A native list leaves names that
// differ only in case in the order they came, so both sides are compared with
// letters folded; the layer's order of those names is the system's case-sensitive
// comparison.
class NativeListOrderTest : public ::testing::Test {
 protected:
  NativeListOrderTest() {
    parent_ = ::CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr, nullptr, nullptr);
    const ControlClass list = ControlClassOf(Control(kList, ControlKind::kListBox, "", ctl::kSorted));
    const ControlClass combo = ControlClassOf(Control(kCombo, ControlKind::kComboDropDown, "", ctl::kSorted));
    ::CreateWindowExA(0, "LISTBOX", "", list.style, 0, 0, 100, 100, parent_, reinterpret_cast<HMENU>(kList),
                      nullptr, nullptr);
    ::CreateWindowExA(0, "COMBOBOX", "", combo.style, 0, 0, 100, 100, parent_, reinterpret_cast<HMENU>(kCombo),
                      nullptr, nullptr);
  }
  ~NativeListOrderTest() override { ::DestroyWindow(parent_); }

  // Adds the names to both native lists (emptied first), in the order given, and
  // checks what they show against the layer's order.
  void ExpectNativeOrder(const Strings& names) {
    ::SendMessageA(::GetDlgItem(parent_, kList), LB_RESETCONTENT, 0, 0);
    ::SendMessageA(::GetDlgItem(parent_, kCombo), CB_RESETCONTENT, 0, 0);
    for (const std::string& name : names) {
      ::SendMessageA(::GetDlgItem(parent_, kList), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
      ::SendMessageA(::GetDlgItem(parent_, kCombo), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    }
    Strings layer = names;
    std::stable_sort(layer.begin(), layer.end(), ListOrderLess);
    EXPECT_EQ(Folded(ListEntries(parent_, kList)), Folded(layer));
    EXPECT_EQ(Folded(ComboEntries(parent_, kCombo)), Folded(layer));
    for (std::size_t i = 1; i < layer.size(); ++i) {
      const std::string& a = layer[i - 1];
      const std::string& b = layer[i];
      if (a == b || Fold(a) != Fold(b)) continue;
      EXPECT_EQ(::CompareStringA(LOCALE_USER_DEFAULT, 0, a.c_str(), -1, b.c_str(), -1), CSTR_LESS_THAN)
          << a << " before " << b;
    }
  }

  static std::string Fold(std::string text) {
    for (char& c : text)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
  }
  static Strings Folded(Strings texts) {
    for (std::string& text : texts) text = Fold(text);
    return texts;
  }

  static constexpr int kList = 100;
  static constexpr int kCombo = 101;
  HWND parent_ = nullptr;
};

TEST_F(NativeListOrderTest, AsciiNamesSortAsTheLayerSortsThem) {
  Strings names;
  for (int c = 1; c < 128; ++c) names.push_back(std::string(1, static_cast<char>(c)));  // every character alone
  for (int c = 1; c < 32; ++c) names.push_back(std::string("a") + static_cast<char>(c) + "b");
  for (const char* name :
       {"{X}Abe", "|Z|Cat", "~Zed~", "a-b", "ab", "a'c", "ac", "a-c", "a'b", "a--b", "-ab", "'ab", "ab-", "ab-c",
        "a'bc", "a\x7f" "b", "a b", "abc", "[NH]Kim", "[nh]Bob", "[SE]Zed", "[x]", "_x", "Amy", "amy", "AMY",
        "aB", "Ab", "Zed", "zed", "0", "9", "10", "2b", "007", "F=>Amy", "==>[NH]Kim", ">>>Lost", "+Plus",
        "=Eq", "<Lt", "Tom-Cat", "TomCat", "O'Neil", "ONeil", "Oneil"})
    names.push_back(name);
  ExpectNativeOrder(names);
  std::reverse(names.begin(), names.end());
  ExpectNativeOrder(names);
}

TEST_F(NativeListOrderTest, RandomNamesSortAsTheLayerSortsThem) {
  const std::string alphabet = "aAbBzZ09-' !_[~+.\x01";
  std::mt19937 random(20261213);
  Strings names;
  for (int i = 0; i < 400; ++i) {
    std::string name(1 + random() % 5, ' ');
    for (char& c : name) c = alphabet[random() % alphabet.size()];
    names.push_back(name);
  }
  ExpectNativeOrder(names);
}

class Win32BackendTest : public ::testing::Test {
 protected:
  // Runs the dialog with the steps; returns its result.
  int Run() {
    driver_.Start();
    int result = dialog_.DoModal();
    driver_.Stop();
    EXPECT_TRUE(driver_.Finished());
    return result;
  }
  WindowDriver::Step Shown() {
    return [this] {
      window_ = FindDialog("Backend Test");
      return window_ != nullptr && std::count(dialog_.log.begin(), dialog_.log.end(), "paint") > 0;
    };
  }
  int Count(const std::string& entry) const { return static_cast<int>(std::count(dialog_.log.begin(), dialog_.log.end(), entry)); }

  Win32DialogBackend backend_;
  TestDialog dialog_{backend_, LaidOutTemplate()};
  WindowDriver driver_;
  HWND window_ = nullptr;
};

TEST_F(Win32BackendTest, EventsReachTheHooksInOrder) {
  driver_.Then(Shown()).Then([this] {
    EXPECT_EQ(dialog_.log[0], "init");
    EXPECT_EQ(dialog_.log[1], "paint");  // the first paint follows the initialisation
    Click(window_, kGo);
    Click(window_, kTick);
    EXPECT_EQ(dialog_.tick, 0);
    EXPECT_TRUE(IsChecked(window_, kTick));
    Type(window_, kName, "typed");
    ::SendMessageA(window_, WM_SYSCOMMAND, 32, 0);  // appended by the dialog
    ::SendMessageA(window_, WM_SYSCOMMAND, 16, 0);  // not appended: the system's
    ::PostMessageA(window_, WM_CLOSE, 0, 0);
    return true;
  });
  dialog_.on_init = [](TestDialog& d) { d.AppendSystemMenuItem(32, "Extra"); };
  EXPECT_EQ(Run(), kIdCancel);
  EXPECT_EQ(Count("command 10 0"), 1);
  EXPECT_EQ(Count("command 12 0"), 1);
  EXPECT_EQ(Count("command 13 2"), 1);  // typed by the user, once
  EXPECT_EQ(Count("sys 32"), 1);
  EXPECT_EQ(Count("sys 16"), 0);
  EXPECT_EQ(Count("command 2 0"), 1);  // WM_CLOSE is the Cancel command
  EXPECT_EQ(dialog_.log.back(), "destroy");
}

TEST_F(Win32BackendTest, ChangesByTheProgramAreNotReportedAsCommands) {
  driver_.Then(Shown()).Then([this] {
    const size_t before = dialog_.log.size();
    dialog_.name = "from the program";
    dialog_.UpdateData(false);
    dialog_.GetComboBox(kCombo).AddString("one");
    dialog_.GetComboBox(kCombo).SetCurSel(0);
    dialog_.GetCheckBox(kTick).SetCheck(true);
    dialog_.GetTrackBar(kTrack).SetPos(40);
    EXPECT_EQ(dialog_.log.size(), before);
    EXPECT_EQ(ItemText(window_, kName), "from the program");
    EXPECT_EQ(ItemText(window_, kCombo), "one");
    Click(window_, kIdOk);
    return true;
  });
  Run();
}

TEST_F(Win32BackendTest, ListsKeepTheLayersOrderAndComboResetEmptiesItsText) {
  driver_.Then(Shown()).Then([this] {
    ListBox sorted = dialog_.GetListBox(kSortedList);
    EXPECT_NE(::GetWindowLongA(::GetDlgItem(window_, kSortedList), GWL_STYLE) & LBS_SORT, 0);
    for (const char* text : {"beta", "Alpha", "[x]", "a-b", "alpha"}) sorted.AddString(text);
    EXPECT_EQ(ListEntries(window_, kSortedList), (Strings{"[x]", "a-b", "alpha", "Alpha", "beta"}));
    ComboBox combo = dialog_.GetComboBox(kCombo);
    combo.AddString("b");
    combo.AddString("a");
    EXPECT_EQ(ComboEntries(window_, kCombo), (Strings{"b", "a"}));
    combo.SetCurSel(1);
    EXPECT_EQ(combo.GetText(), "a");
    combo.ResetContent();
    EXPECT_EQ(combo.GetText(), "");
    EXPECT_EQ(combo.GetCurSel(), -1);
    combo.AddString("c");
    combo.SetText("typed");
    combo.SetCurSel(5);  // out of range: none, and an empty field
    EXPECT_EQ(combo.GetText(), "");
    ComboBox drop = dialog_.GetComboBox(kDropList);
    drop.AddString("x");
    drop.AddString("y");
    drop.SetText("y");
    EXPECT_EQ(drop.GetCurSel(), 1);
    EXPECT_EQ(drop.GetText(), "y");
    EXPECT_TRUE(SelectListText(window_, kSortedList, "beta"));
    Click(window_, kIdOk);
    return true;
  });
  Run();
  EXPECT_EQ(dialog_.sorted_selection, 4);  // read back by OnOK
  EXPECT_EQ(Count("command 16 1"), 1);
}

TEST_F(Win32BackendTest, ATrackBarReleaseIsReportedOnceForMouseAndKeyboard) {
  driver_.Then(Shown()).Then([this] {
    HWND track = ::GetDlgItem(window_, kTrack);
    // A drag of the thumb with the mouse: button down on it, a move, button up.
    RECT thumb;
    ::SendMessageA(track, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
    const int y = (thumb.top + thumb.bottom) / 2;
    const int x = (thumb.left + thumb.right) / 2;
    ::SendMessageA(track, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::SendMessageA(track, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 60, y));
    ::SendMessageA(track, WM_LBUTTONUP, 0, MAKELPARAM(x + 60, y));
    const int dragged = static_cast<int>(::SendMessageA(track, TBM_GETPOS, 0, 0));
    EXPECT_GT(dragged, 0);
    EXPECT_EQ(Count("notify 20 at " + std::to_string(dragged)), 1);
    // The keyboard: one step to the right, released with the key (after the
    // queue has turned, as between two inputs).
    MSG pending;
    while (::PeekMessageA(&pending, window_, 0, 0, PM_REMOVE)) ::DispatchMessageA(&pending);
    ::SendMessageA(track, WM_KEYDOWN, VK_RIGHT, 0);
    ::SendMessageA(track, WM_KEYUP, VK_RIGHT, 0);
    EXPECT_EQ(Count("notify 20 at " + std::to_string(dragged + 1)), 1);
    int notifies = 0;
    for (const std::string& entry : dialog_.log) notifies += entry.rfind("notify", 0) == 0;
    EXPECT_EQ(notifies, 2);
    Click(window_, kIdOk);
    return true;
  });
  Run();
}

TEST_F(Win32BackendTest, AClickArrivesInsideAHandlerThatPumpsTheQueue) {
  int pumped = 0;
  dialog_.on_go = [&](TestDialog& d) {
    // A long operation: steps the queue until its dialog has been ended.
    ::PostMessageA(window_, WM_COMMAND, MAKEWPARAM(kIdCancel, BN_CLICKED), 0);
    while (!d.Ended() && pumped < 100000) {
      d.PumpOneMessage();
      ++pumped;
    }
  };
  driver_.Then(Shown()).Then([this] {
    Click(window_, kGo);
    return true;
  });
  EXPECT_EQ(Run(), kIdCancel);
  EXPECT_LT(pumped, 100000);
}

}  // namespace
}  // namespace rm::test
