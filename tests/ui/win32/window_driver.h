// Drives real dialogs from inside the test program, as a user would, with window
// messages. A modal dialog only shows once its message queue is empty, so the
// driving runs from a thread timer: every tick runs the next step, and a step
// that opens a nested modal dialog (a click on "Edit Clans") returns only when
// that dialog ends, while the later steps drive the nested dialog from the ticks
// of its own message loop.
#ifndef ROSTERMILL_TESTS_UI_WIN32_WINDOW_DRIVER_H_
#define ROSTERMILL_TESTS_UI_WIN32_WINDOW_DRIVER_H_

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace rm::test {

class WindowDriver {
 public:
  // A step returns true when done, false to be tried again at the next tick.
  using Step = std::function<bool()>;

  WindowDriver() = default;
  ~WindowDriver() { Stop(); }
  WindowDriver(const WindowDriver&) = delete;
  WindowDriver& operator=(const WindowDriver&) = delete;

  WindowDriver& Then(Step step) {
    steps_.push_back(std::move(step));
    return *this;
  }
  // Starts the ticks. After timeout_ms the driver reports a test failure and asks
  // every window of the thread to close at each tick, so that the run returns.
  void Start(UINT interval_ms = 20, DWORD timeout_ms = 30000);
  void Stop();
  // Every step has run.
  bool Finished() const { return steps_.empty() && running_ == 0; }
  bool TimedOut() const { return timed_out_; }

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
  void Tick();

  std::deque<Step> steps_;
  int running_ = 0;
  UINT_PTR timer_ = 0;
  DWORD deadline_ = 0;
  bool timed_out_ = false;
};

// --- finding windows of this thread -----------------------------------------------
// The visible dialog of this thread with that caption, or null.
HWND FindDialog(const std::string& caption);
// The visible dialog of this thread with a control showing that text, or null
// (dialogs without a caption: the splash screen, the yes/no question).
HWND FindDialogWithText(const std::string& text);

// --- acting on controls (the dialog's notifications follow, as from a user) ------
// A click on a button or check box (BM_CLICK). Returns when its handler returns.
void Click(HWND dialog, int id);
// Selects an entry of a list box (LB_SETCURSEL) and reports LBN_SELCHANGE.
bool SelectListText(HWND dialog, int id, const std::string& text);
// Selects an entry of a combo box and reports CBN_SELCHANGE while the edit field
// still shows the text from before, as when a user picks an entry; the field
// shows the entry afterwards.
bool SelectComboText(HWND dialog, int id, const std::string& text);
// Replaces an edit's text (EN_CHANGE follows).
void Type(HWND dialog, int id, const std::string& text);
// Puts a track bar's thumb at position (TBM_SETPOS) and lets go (NM_RELEASEDCAPTURE).
void ReleaseTrackBar(HWND dialog, int id, int position);

// --- reading controls ------------------------------------------------------------
std::string Text(HWND window);
std::string ItemText(HWND dialog, int id);
std::vector<std::string> ListEntries(HWND dialog, int id);
std::vector<std::string> ComboEntries(HWND dialog, int id);
int ListSelection(HWND dialog, int id);
bool IsChecked(HWND dialog, int id);

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_UI_WIN32_WINDOW_DRIVER_H_
