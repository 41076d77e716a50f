// Dialog: the base of every modal dialog. A dialog class overrides the hooks it
// needs (initialisation, commands, button clicks, notifications, paint, system
// commands, data exchange) and uses the one-line helpers below; the backend
// creates the window from the dialog's template and calls the Dispatch* entry
// points. Nothing here knows which backend runs the dialog.
#ifndef ROSTERMILL_PLATFORM_DIALOG_DIALOG_H_
#define ROSTERMILL_PLATFORM_DIALOG_DIALOG_H_

#include <string>

#include "platform/dialog/controls.h"
#include "platform/dialog/data_exchange.h"
#include "platform/dialog/dialog_backend.h"
#include "platform/dialog/dialog_template.h"

namespace rm {

class Dialog {
 public:
  // The template must outlive the dialog (templates are static data).
  Dialog(DialogBackend& backend, const DialogTemplate& dialog_template)
      : backend_(backend), template_(dialog_template) {}
  virtual ~Dialog() = default;
  Dialog(const Dialog&) = delete;
  Dialog& operator=(const Dialog&) = delete;

  // Runs the dialog modally; returns the result given to EndDialog (kIdOk,
  // kIdCancel, ...) or -1 when its window could not be created.
  int DoModal() { return backend_.RunModal(*this); }

  const DialogTemplate& Template() const { return template_; }
  DialogBackend& Backend() { return backend_; }
  bool IsOpen() const { return window_ != nullptr; }
  // True once EndDialog was called in the current run.
  bool Ended() const { return ended_; }
  int Result() const { return result_; }

  // --- entry points for backends ------------------------------------------
  // Attaches the new window and runs OnInitDialog.
  void DispatchInit(DialogWindow& window);
  void DispatchCommand(int id, CommandCode code) { OnCommand(id, code); }
  void DispatchNotify(int id, NotifyCode code) { OnNotify(id, code); }
  void DispatchPaint() { OnPaint(); }
  // A system-menu command; the default handling closes on kSysCommandClose.
  void DispatchSysCommand(int command);
  // A close request (title-bar close, WM_CLOSE): handled as the Cancel command.
  void DispatchClose() { OnCommand(kIdCancel, CommandCode::kClicked); }
  // Detaches the window; the backend destroys it afterwards.
  void DispatchDestroy();
  // The session ends (logoff, shutdown, a restart for updates).
  void DispatchEndSession() {
    if (window_) OnEndSession();
  }

 protected:
  // --- hooks ----------------------------------------------------------------
  // After the window and its controls exist, before the first paint. The default
  // shows the members in the controls (UpdateData(false)).
  virtual void OnInitDialog() { UpdateData(false); }
  // Binds members to controls (data_exchange.h). Default: no bindings.
  virtual void DoDataExchange(DataExchange&) {}
  // Every command. The default passes clicks on to OnButtonClicked and returns
  // whether something handled it.
  virtual bool OnCommand(int id, CommandCode code);
  // A button click. The default runs OnOK for kIdOk and OnCancel for kIdCancel.
  virtual bool OnButtonClicked(int id);
  virtual bool OnNotify(int, NotifyCode) { return false; }
  virtual void OnPaint() {}
  // A system-menu command; return false to leave it to the default handling.
  virtual bool OnSysCommand(int) { return false; }
  // Reads the controls into the members and ends with kIdOk; when the controls
  // hold a value that a member cannot take, the dialog stays open.
  virtual void OnOK();
  virtual void OnCancel() { EndDialog(kIdCancel); }
  // Called while the window is being destroyed, before it is detached.
  virtual void OnDestroy() {}
  // The session is ending: the process ends soon after this returns, without
  // destroying the window (no OnDestroy). Nothing may wait for the user here.
  virtual void OnEndSession() {}

  // --- helpers ----------------------------------------------------------------
  void EndDialog(int result);
  // save: controls to members; otherwise members to controls. Returns false when
  // a control held a value that its member cannot take (its message was shown),
  // or when the dialog is not open.
  bool UpdateData(bool save);

  Edit GetEdit(int id) { return Edit(window_, id); }
  Button GetButton(int id) { return Button(window_, id); }
  CheckBox GetCheckBox(int id) { return CheckBox(window_, id); }
  TrackBar GetTrackBar(int id) { return TrackBar(window_, id); }
  ListBox GetListBox(int id) { return ListBox(window_, id, IsSorted(id)); }
  ComboBox GetComboBox(int id) { return ComboBox(window_, id, IsSorted(id)); }

  std::string GetItemText(int id) { return GetEdit(id).GetText(); }
  void SetItemText(int id, const std::string& text) { GetEdit(id).SetText(text); }
  void ShowItem(int id, bool visible) { GetEdit(id).Show(visible); }

  void SetCaption(const std::string& text) { if (window_) window_->SetCaption(text); }
  // A separator when text is empty. Returns false without a system menu.
  bool AppendSystemMenuItem(int command, const std::string& text) {
    return window_ && window_->AppendSystemMenuItem(command, text);
  }
  void SetIcon(int resource) { if (window_) window_->SetIcon(resource); }
  bool IsMinimised() { return window_ && window_->IsMinimised(); }
  void DrawIconCentred(int resource) { if (window_) window_->DrawIconCentred(resource); }
  void Invalidate() { if (window_) window_->Invalidate(); }

  void ShowMessage(const std::string& text) { backend_.ShowMessage(text); }
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) { return backend_.ShowFileDialog(request); }
  // One step of the message queue; a posted command for this or another dialog
  // runs inside it.
  QueueMessage PumpOneMessage() { return backend_.PumpOneMessage(); }

 private:
  bool IsSorted(int id) const {
    const ControlTemplate* control = template_.Find(id);
    return control && control->Has(ctl::kSorted);
  }

  DialogBackend& backend_;
  const DialogTemplate& template_;
  DialogWindow* window_ = nullptr;
  bool ended_ = false;
  int result_ = -1;
};

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_DIALOG_H_
