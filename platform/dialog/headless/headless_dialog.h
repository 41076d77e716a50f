// HeadlessDialog: one open dialog of the headless backend, and the handle through
// which a test drives it by control id, as a user would, and reads what each
// control shows.
//
// Every action first checks what a user could do: the dialog is still open, the
// control exists, is visible and enabled, and is of a kind the action fits. It
// returns false (and changes nothing) otherwise. After the dialog's handler has
// run, a pending paint is delivered, as the modal loop does once the queue is
// empty. Command() sends a command the way a program does, without these checks.
#ifndef ROSTERMILL_PLATFORM_DIALOG_HEADLESS_HEADLESS_DIALOG_H_
#define ROSTERMILL_PLATFORM_DIALOG_HEADLESS_HEADLESS_DIALOG_H_

#include <string>
#include <utility>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/headless/headless_window.h"

namespace rm {

class HeadlessBackend;

class HeadlessDialog {
 public:
  // Creates the window from dialog's template; Start() then delivers the
  // initialisation and the first paint. The destructor detaches the dialog.
  HeadlessDialog(HeadlessBackend& backend, Dialog& dialog);
  ~HeadlessDialog();
  HeadlessDialog(const HeadlessDialog&) = delete;
  HeadlessDialog& operator=(const HeadlessDialog&) = delete;

  void Start();

  // --- user actions ---------------------------------------------------------
  // Clicks a push button, picture button or check box (which ticks or unticks
  // itself first).
  bool Click(int id);
  // Selects entry index of a list or combo box. A list box tells its dialog only
  // when it notifies. A combo box tells its dialog while its edit field still
  // holds the text from before (typing included); the field then shows the entry.
  bool Select(int id, int index);
  // Select() of the first entry with exactly this text.
  bool SelectText(int id, const std::string& text);
  // Double-clicks entry index of a notifying list box (selects it first).
  bool DoubleClick(int id, int index);
  // Replaces the text of an editable edit field, or of a combo box's edit field,
  // as typed. A number field takes digits only.
  bool Type(int id, const std::string& text);
  // Drags a track bar's thumb to position (kept inside the range) and lets go.
  bool ReleaseTrackBar(int id, int position);
  // The Enter key: the default push button, or kIdOk when there is none.
  bool PressEnter();
  // The Escape key: the Cancel command.
  bool PressEscape();
  // The title bar's close box or a close request.
  bool Close();
  // The session's end (the system's WM_ENDSESSION for a logoff or shutdown).
  bool EndSession();
  // A system-menu command: one the dialog appended, or the close command.
  bool ChooseSystemMenuItem(int command);
  // A command sent by a program: no checks but that the dialog is open.
  bool Command(int id, CommandCode code);
  // A paint of the whole window.
  bool Paint();
  void SetMinimised(bool minimised) { window_.set_minimised(minimised); }

  // --- what the controls show --------------------------------------------------
  std::string Text(int id) { return window_.ControlText(id); }
  std::vector<std::string> Entries(int id) const;
  int Selected(int id) { return window_.SelectedEntry(id); }
  bool Checked(int id) { return window_.IsChecked(id); }
  int Position(int id) { return window_.TrackPosition(id); }
  bool Visible(int id) { return window_.IsControlVisible(id); }
  bool Enabled(int id) { return window_.IsControlEnabled(id); }
  int Redraws(int id) const;
  std::string Caption() { return window_.Caption(); }
  const std::vector<std::pair<int, std::string>>& SystemMenu() const { return window_.system_menu(); }
  int Icon() const { return window_.icon(); }
  int Paints() const { return paints_; }
  bool Ended() const { return window_.ended(); }
  int Result() const { return window_.result(); }
  int TemplateId() const { return dialog_.Template().id; }
  Dialog& dialog() { return dialog_; }
  HeadlessWindow& window() { return window_; }

  // Delivers the pending paint, if any. Returns whether it painted.
  bool PaintIfInvalid();

 private:
  // The control a user can act on, when the dialog is open and it is visible,
  // enabled and of one of the kinds; null otherwise.
  HeadlessControl* Usable(int id, std::initializer_list<ControlKind> kinds);
  void DeliverPaint();

  HeadlessBackend& backend_;
  Dialog& dialog_;
  HeadlessWindow window_;
  int paints_ = 0;
};

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_HEADLESS_HEADLESS_DIALOG_H_
