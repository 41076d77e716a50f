/*
 * Implements the timer-driven step runner declared in the header, plus helpers that find, act on
 * and read the visible dialogs of the calling thread. Start points the file's single global at the
 * driver and sets a thread timer. Every tick, from whichever message loop dispatches it, calls
 * Tick, which runs the front step and puts it back when it returns false. Because the helpers only
 * enumerate windows of the current thread, the test code and the dialogs it drives must run on one
 * thread.
 */
#include "tests/ui/win32/window_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

namespace rm::test {
namespace {

// OnTimer reaches only the driver stored here, so after a second Start every timer of the thread
// ticks the newer driver.
WindowDriver* g_driver = nullptr;  // the one running driver of the thread

bool IsVisibleDialog(HWND window) {
  // A class name longer than 15 characters is cut to fit, and a cut name can never equal the
  // six-character dialog class name compared below.
  char name[16] = {};
  ::GetClassNameA(window, name, sizeof name);
  return std::string(name) == "#32770" && ::IsWindowVisible(window);
}

std::vector<HWND> ThreadDialogs() {
  std::vector<HWND> found;
  ::EnumThreadWindows(
      ::GetCurrentThreadId(),
      [](HWND window, LPARAM list) -> BOOL {
        // The LPARAM carries the address of found; returning TRUE keeps the enumeration going over
        // every top-level window of the thread.
        if (IsVisibleDialog(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

std::vector<std::string> Entries(HWND dialog, int id, UINT count_message, UINT length_message, UINT text_message) {
  HWND control = ::GetDlgItem(dialog, id);
  std::vector<std::string> entries;
  LRESULT count = ::SendMessageA(control, count_message, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    LRESULT length = ::SendMessageA(control, length_message, i, 0);
    // One byte more than the reported length leaves room for the terminating null the control
    // writes; a negative length, an error, gives a one-byte buffer.
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
    LRESULT got = ::SendMessageA(control, text_message, i, reinterpret_cast<LPARAM>(text.data()));
    // Trims to the count of characters copied, dropping the terminator; an error gives an empty
    // entry rather than skipping it, so indexes stay aligned with the control's.
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    entries.push_back(text);
  }
  return entries;
}

}  // namespace

void WindowDriver::Start(UINT interval_ms, DWORD timeout_ms) {
  g_driver = this;
  // The deadline wraps like GetTickCount itself; Tick compares by signed difference, so a deadline
  // past the wrap still works.
  deadline_ = ::GetTickCount() + timeout_ms;
  // With no window, SetTimer makes a thread timer whose callback runs from any loop of this thread
  // that dispatches WM_TIMER, including a modal dialog's own loop.
  timer_ = ::SetTimer(nullptr, 0, interval_ms, OnTimer);
}

void WindowDriver::Stop() {
  if (timer_) ::KillTimer(nullptr, timer_);
  timer_ = 0;
  if (g_driver == this) g_driver = nullptr;
}

void CALLBACK WindowDriver::OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (g_driver) g_driver->Tick();
}

void WindowDriver::Tick() {
  // The signed difference survives counter wrap: with deadline_ 0xFFFFFF00 and a tick count of
  // 0x10, the difference 0x110 is positive, so the deadline has passed.
  if (static_cast<LONG>(::GetTickCount() - deadline_) > 0) {
    // The failure is reported once; later ticks keep closing dialogs without adding more failures.
    if (!timed_out_) ADD_FAILURE() << "the dialogs did not reach the end of the steps in time";
    timed_out_ = true;
    steps_.clear();
    // Posted, not sent, so each dialog closes from its own loop and nested modal loops unwind in
    // turn over later ticks.
    for (HWND dialog : ThreadDialogs()) ::PostMessageA(dialog, WM_CLOSE, 0, 0);
    return;
  }
  if (steps_.empty()) return;
  // Taken off the queue before it runs: a step that opens a modal dialog runs on
  // while the ticks of that dialog's loop run the next steps.
  Step step = std::move(steps_.front());
  steps_.pop_front();
  // running_ counts steps still on the stack, so Finished stays false while a step waits inside a
  // nested dialog even when the queue is empty.
  ++running_;
  const bool done = step();
  --running_;
  // A step that is not done goes back to the front, so it is retried before anything queued after
  // it; after a timeout it is dropped.
  if (!done && !timed_out_) steps_.push_front(std::move(step));
}

HWND FindDialog(const std::string& caption) {
  for (HWND dialog : ThreadDialogs())
    if (Text(dialog) == caption) return dialog;
  return nullptr;
}

HWND FindDialogWithText(const std::string& text) {
  for (HWND dialog : ThreadDialogs()) {
    // Only direct children are checked, not controls nested deeper; the first dialog with a match
    // wins.
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
      if (Text(child) == text) return dialog;
  }
  return nullptr;
}

// A sent BM_CLICK runs the handler synchronously, so a click that opens a modal dialog returns
// only after that dialog closes.
void Click(HWND dialog, int id) { ::SendMessageA(::GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

bool SelectListText(HWND dialog, int id, const std::string& text) {
  HWND list = ::GetDlgItem(dialog, id);
  LRESULT index = ::SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  // Absent text changes nothing; otherwise the selection is set and, since LB_SETCURSEL notifies
  // no one, LBN_SELCHANGE is sent to the dialog by hand.
  if (index < 0) return false;
  ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  return true;
}

bool SelectComboText(HWND dialog, int id, const std::string& text) {
  HWND combo = ::GetDlgItem(dialog, id);
  std::vector<std::string> entries = ComboEntries(dialog, id);
  int index = -1;
  // Exact, case-sensitive match on the entries read back; among duplicates the first wins.
  for (std::size_t i = 0; i < entries.size() && index < 0; ++i)
    if (entries[i] == text) index = static_cast<int>(i);
  if (index < 0) return false;
  const std::string before = Text(combo);
  ::SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // CB_SETCURSEL has shown the entry already; a user's pick shows it only after
  // the notification.
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  // Puts the old text back in the edit field, when there is one, so the handler sees what it would
  // see before a user's pick lands.
  if (::GetComboBoxInfo(combo, &info) && info.hwndItem) ::SendMessageA(info.hwndItem, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
  ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
  // The picked entry is shown only when the handler left the selection on it; a handler that moved
  // the selection keeps whatever it put in the field.
  if (info.hwndItem && ::SendMessageA(combo, CB_GETCURSEL, 0, 0) == index)
    ::SendMessageA(info.hwndItem, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return true;
}

void Type(HWND dialog, int id, const std::string& text) { ::SetWindowTextA(::GetDlgItem(dialog, id), text.c_str()); }

void ReleaseTrackBar(HWND dialog, int id, int position) {
  HWND track = ::GetDlgItem(dialog, id);
  ::SendMessageA(track, TBM_SETPOS, TRUE, position);
  // Setting a track bar's position sends no notification, so the release the dialog listens for is
  // built here; a stack header works because SendMessage returns only after the handler.
  NMHDR header = {};
  header.hwndFrom = track;
  header.idFrom = static_cast<UINT_PTR>(id);
  header.code = static_cast<UINT>(NM_RELEASEDCAPTURE);
  ::SendMessageA(dialog, WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
}

std::string Text(HWND window) {
  // Longer texts come back cut to 1023 characters.
  char text[1024] = {};
  int length = ::GetWindowTextA(window, text, sizeof text);
  return std::string(text, length > 0 ? static_cast<std::size_t>(length) : 0);
}

std::string ItemText(HWND dialog, int id) { return Text(::GetDlgItem(dialog, id)); }

std::vector<std::string> ListEntries(HWND dialog, int id) {
  return Entries(dialog, id, LB_GETCOUNT, LB_GETTEXTLEN, LB_GETTEXT);
}

std::vector<std::string> ComboEntries(HWND dialog, int id) {
  return Entries(dialog, id, CB_GETCOUNT, CB_GETLBTEXTLEN, CB_GETLBTEXT);
}

int ListSelection(HWND dialog, int id) {
  return static_cast<int>(::SendMessageA(::GetDlgItem(dialog, id), LB_GETCURSEL, 0, 0));
}

bool IsChecked(HWND dialog, int id) { return ::IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

}  // namespace rm::test
