/*
 * Default handling behind Dialog: the window attaches at init and detaches at destroy, and
 * EndDialog ends the modal loop at most once per run.
 */
#include "platform/dialog/dialog.h"

namespace rm {

void Dialog::DispatchInit(DialogWindow& window) {
  window_ = &window;
  // Resets the per-run state so that the same Dialog object can run DoModal again.
  ended_ = false;
  result_ = -1;
  OnInitDialog();
}

void Dialog::DispatchSysCommand(int command) {
  if (OnSysCommand(command)) return;
  if ((command & 0xFFF0) == kSysCommandClose) DispatchClose();
}

void Dialog::DispatchDestroy() {
  if (window_) OnDestroy();
  window_ = nullptr;
}

bool Dialog::OnCommand(int id, CommandCode code) {
  if (code == CommandCode::kClicked) return OnButtonClicked(id);
  return false;
}

bool Dialog::OnButtonClicked(int id) {
  if (id == kIdOk) {
    OnOK();
    return true;
  }
  if (id == kIdCancel) {
    OnCancel();
    return true;
  }
  return false;
}

void Dialog::OnOK() {
  if (UpdateData(true)) EndDialog(kIdOk);
}

void Dialog::EndDialog(int result) {
  // A second EndDialog in the same run, or one after the window detached, does nothing.
  if (!window_ || ended_) return;
  ended_ = true;
  result_ = result;
  window_->EndModal(result);
}

bool Dialog::UpdateData(bool save) {
  if (!window_) return false;
  DataExchange exchange(*window_, backend_, save);
  DoDataExchange(exchange);
  return !exchange.failed();
}

}  // namespace rm
