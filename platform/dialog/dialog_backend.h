// The two interfaces a dialog backend implements. DialogBackend runs modal
// dialogs, shows message boxes and the file dialog, and steps the message queue;
// DialogWindow is one open dialog's window with its controls, addressed by control
// id. Dialog classes never call a backend directly: they go through Dialog and the
// control wrappers (dialog.h, controls.h).
//
// A backend delivers events to the dialog through Dialog's Dispatch* entry points:
// the initialisation, then the first paint, then commands, notifications, paints
// and system commands until the dialog calls EndDialog.
#ifndef ROSTERMILL_PLATFORM_DIALOG_DIALOG_BACKEND_H_
#define ROSTERMILL_PLATFORM_DIALOG_DIALOG_BACKEND_H_

#include <string>

#include "platform/env.h"

namespace rm {

class Dialog;

// What a control tells its dialog through a command (WM_COMMAND on Windows).
enum class CommandCode {
  kClicked,           // button or check box clicked (BN_CLICKED)
  kSelectionChanged,  // list or combo box selection changed (LBN_/CBN_SELCHANGE)
  kEditChanged,       // text of an edit or of a combo's edit field typed (EN_CHANGE, CBN_EDITCHANGE)
  kDoubleClicked,     // list box entry double-clicked (LBN_DBLCLK)
};

// What a common control tells its dialog through a notification (WM_NOTIFY).
enum class NotifyCode {
  kReleasedCapture,  // the user let go of a track bar's thumb (NM_RELEASEDCAPTURE)
};

// System commands that the default handling knows.
inline constexpr int kSysCommandClose = 0xF060;  // SC_CLOSE

// One open dialog window. Every method addresses a control by id; an id that is
// not in the window, or a control of another kind, makes a setter do nothing and a
// getter answer empty, 0, -1 or false.
class DialogWindow {
 public:
  virtual ~DialogWindow() = default;

  virtual void SetCaption(const std::string& text) = 0;
  virtual std::string Caption() = 0;

  // The text of a static, button, edit, or a combo box's edit field. For a
  // drop-down list combo the text is its selected entry; setting it selects the
  // first entry with exactly that text, or none.
  virtual void SetControlText(int id, const std::string& text) = 0;
  virtual std::string ControlText(int id) = 0;

  // Entries of list and combo boxes, in the order the layer put them.
  virtual int EntryCount(int id) = 0;
  virtual std::string EntryText(int id, int index) = 0;  // empty when out of range
  // Inserts text before position index (index = EntryCount appends). Returns the
  // position, or -1 when index is out of range.
  virtual int InsertEntry(int id, int index, const std::string& text) = 0;
  virtual bool DeleteEntry(int id, int index) = 0;
  // Removes every entry; the selection and a combo box's text go with them.
  virtual void ClearEntries(int id) = 0;
  // The selected entry, -1 for none. Setting an index out of range selects none.
  // Setting it puts the entry's text in a combo's edit field (none empties it).
  virtual int SelectedEntry(int id) = 0;
  virtual void SetSelectedEntry(int id, int index) = 0;

  virtual bool IsChecked(int id) = 0;
  virtual void SetChecked(int id, bool checked) = 0;

  // Track bars. Positions are kept inside the range.
  virtual void SetTrackRange(int id, int min, int max) = 0;
  virtual int TrackPosition(int id) = 0;
  virtual void SetTrackPosition(int id, int position) = 0;

  virtual void ShowControl(int id, bool visible) = 0;
  virtual bool IsControlVisible(int id) = 0;
  virtual void EnableControl(int id, bool enabled) = 0;
  virtual bool IsControlEnabled(int id) = 0;

  // Appends an item to the window's system menu; an empty text appends a
  // separator. Returns false when the window has no system menu.
  virtual bool AppendSystemMenuItem(int command, const std::string& text) = 0;
  // Sets the window's large and small icon from an icon resource.
  virtual void SetIcon(int resource) = 0;
  virtual bool IsMinimised() = 0;
  // Paints the window's background and an icon resource centred in its client
  // area (the picture of a minimised window).
  virtual void DrawIconCentred(int resource) = 0;

  // Asks for a paint of the whole window once the queue is empty.
  virtual void Invalidate() = 0;
  // Redraws one control at once, without waiting for the queue (used while a
  // long operation keeps the queue waiting).
  virtual void RedrawControlNow(int id) = 0;

  // Ends the modal loop with result once the running handler returns.
  virtual void EndModal(int result) = 0;
};

class DialogBackend {
 public:
  virtual ~DialogBackend() = default;

  // Creates dialog's window from dialog.Template(), runs it modally and returns
  // the result given to EndDialog. The dialog receives its initialisation, then
  // its first paint, then its events. Returns -1 when the window could not be
  // created (the dialog's hooks are then not called).
  virtual int RunModal(Dialog& dialog) = 0;

  // Takes at most one pending message or event from the queue and hands it to
  // its window (posted commands, paints, close and quit requests).
  virtual QueueMessage PumpOneMessage() = 0;

  // A message box with one OK button, owned by the innermost open dialog.
  virtual void ShowMessage(const std::string& text) = 0;
  // The platform's file dialog, owned by the innermost open dialog.
  virtual FileDialogResult ShowFileDialog(const FileDialogRequest& request) = 0;
};

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_DIALOG_BACKEND_H_
