// Win32DialogWindow: one open dialog of the Win32 backend. It answers the layer's
// control calls with the controls' messages and turns the window's messages into
// the dialog's events:
//   WM_INITDIALOG -> DispatchInit (after the track bars and pictures are set up)
//   WM_PAINT -> DispatchPaint (the first one comes once the dialog is shown)
//   WM_COMMAND -> DispatchCommand (CommandCodeOf)
//   track bar released (TB_ENDTRACK, NM_RELEASEDCAPTURE, whichever comes first)
//       -> DispatchNotify(kReleasedCapture), once per release
//   WM_SYSCOMMAND of an appended menu item -> DispatchSysCommand
//   WM_CLOSE -> DispatchClose; WM_DESTROY -> DispatchDestroy
//   WM_QUERYDRAGICON -> the icon set with SetIcon
// Changes that the layer makes to a control never come back as commands (as in
// the headless backend): the notifications they cause are dropped.
#ifndef ROSTERMILL_PLATFORM_DIALOG_WIN32_WIN32_WINDOW_H_
#define ROSTERMILL_PLATFORM_DIALOG_WIN32_WIN32_WINDOW_H_

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/win32/win32_backend.h"

namespace rm {

// The layer's command for a WM_COMMAND notification code of a control (null for
// a menu, accelerator or keyboard command such as IDOK or IDCANCEL); nothing for
// notifications the layer does not report.
std::optional<CommandCode> CommandCodeOf(const ControlTemplate* control, int notification);

class Win32DialogWindow : public DialogWindow {
 public:
  Win32DialogWindow(Win32DialogBackend& backend, Dialog& dialog) : backend_(backend), dialog_(dialog) {}
  ~Win32DialogWindow() override;
  Win32DialogWindow(const Win32DialogWindow&) = delete;
  Win32DialogWindow& operator=(const Win32DialogWindow&) = delete;

  // The dialog procedure of every dialog of the backend; the WM_INITDIALOG
  // parameter is the Win32DialogWindow.
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  HWND hwnd() const { return hwnd_; }

  // --- DialogWindow ---
  void SetCaption(const std::string& text) override;
  std::string Caption() override;
  void SetControlText(int id, const std::string& text) override;
  std::string ControlText(int id) override;
  int EntryCount(int id) override;
  std::string EntryText(int id, int index) override;
  int InsertEntry(int id, int index, const std::string& text) override;
  bool DeleteEntry(int id, int index) override;
  void ClearEntries(int id) override;
  int SelectedEntry(int id) override;
  void SetSelectedEntry(int id, int index) override;
  bool IsChecked(int id) override;
  void SetChecked(int id, bool checked) override;
  void SetTrackRange(int id, int min, int max) override;
  int TrackPosition(int id) override;
  void SetTrackPosition(int id, int position) override;
  void ShowControl(int id, bool visible) override;
  bool IsControlVisible(int id) override;
  void EnableControl(int id, bool enabled) override;
  bool IsControlEnabled(int id) override;
  bool AppendSystemMenuItem(int command, const std::string& text) override;
  void SetIcon(int resource) override;
  bool IsMinimised() override;
  void DrawIconCentred(int resource) override;
  void Invalidate() override;
  void RedrawControlNow(int id) override;
  void EndModal(int result) override;

 private:
  // The messages of one kind of entry control.
  struct EntryMessages {
    UINT count, text_length, text, insert, remove, reset, get_selection, set_selection;
  };
  // Layer changes in scope: notifications of the controls are dropped.
  class Quiet {
   public:
    explicit Quiet(Win32DialogWindow& window) : window_(window) { ++window_.quiet_; }
    ~Quiet() { --window_.quiet_; }
   private:
    Win32DialogWindow& window_;
  };

  INT_PTR Handle(UINT message, WPARAM wparam, LPARAM lparam);
  void OnInit(HWND hwnd);
  INT_PTR OnPaintMessage();
  void OnCommandMessage(int id, int notification);
  // A track bar's TB_ENDTRACK or NM_RELEASEDCAPTURE: one release of the thumb.
  void OnTrackBarRelease(int id);

  // The control's window and template when the control is of one of the kinds
  // the call fits; null otherwise.
  const ControlTemplate* Definition(int id) const;
  HWND Item(int id) const;
  HWND ItemOfKind(int id, std::initializer_list<ControlKind> kinds) const;
  // The entry messages of a list or combo box, with its window; null when id is
  // neither.
  HWND EntryItem(int id, const EntryMessages** messages) const;
  bool IsDropDownCombo(int id) const;
  void SetTextQuietly(HWND control, const std::string& text);

  // The bitmap (or, for a picture, the icon) of a resource; the window owns it.
  void SetUpImage(const ControlTemplate& control);
  HICON LoadIcon(int resource, int size);

  Win32DialogBackend& backend_;
  Dialog& dialog_;
  HWND hwnd_ = nullptr;
  HDC paint_dc_ = nullptr;  // while a WM_PAINT is handled
  int quiet_ = 0;
  std::vector<int> appended_commands_;
  std::vector<int> releasing_;  // track bars whose release is being handled
  int icon_resource_ = 0;
  HICON big_icon_ = nullptr;
  HICON small_icon_ = nullptr;
  std::vector<HGDIOBJ> bitmaps_;
  std::vector<HICON> icons_;
};

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_WIN32_WIN32_WINDOW_H_
