// The small dialogs: the yes/no question, the text box, the splash screen and the
// about box. None has handlers of its own: the button with id 1 ends a dialog
// with kIdOk, the button with id 2 (or Escape) with kIdCancel.
#ifndef ROSTERMILL_UI_SMALL_DIALOGS_H_
#define ROSTERMILL_UI_SMALL_DIALOGS_H_

#include <functional>
#include <string>

#include "platform/dialog/dialog.h"

namespace rm {

// "Are you sure you want to do that?" with "Yes" (kIdOk) and the default "No".
class DLG_Yes_Or_No : public Dialog {
 public:
  explicit DLG_Yes_Or_No(DialogBackend& backend);
};

// Asks "Are you sure you want to do that?" modally. True only for "Yes"; "No",
// Enter, Escape and closing the window give false.
bool AskYesNo(DialogBackend& backend);

// The confirmation question as the dialogs that need it receive it.
using AskYesNoFunction = std::function<bool()>;

// A long read-only text (lines separated by "\r\n") with an "OK" button. The
// caller sets m_Text before DoModal.
class DLG_Text_Box : public Dialog {
 public:
  explicit DLG_Text_Box(DialogBackend& backend);
  std::string m_Text;

 protected:
  void DoDataExchange(DataExchange& exchange) override;
};

// The start-up greeting with its "Continue" button.
class DLG_Splash_Scrn : public Dialog {
 public:
  explicit DLG_Splash_Scrn(DialogBackend& backend);
};

// The about box of the main window's system menu.
class CAboutDlg : public Dialog {
 public:
  explicit CAboutDlg(DialogBackend& backend);
};

}  // namespace rm

#endif  // ROSTERMILL_UI_SMALL_DIALOGS_H_
