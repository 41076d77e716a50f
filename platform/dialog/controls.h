// Thin wrappers over one control of an open dialog, one line per control message.
// A wrapper holds the window and the control id and nothing else; it is made by
// Dialog's Get* helpers and is valid while the dialog is open. A wrapper made
// while the dialog is closed does nothing and answers empty values.
#ifndef ROSTERMILL_PLATFORM_DIALOG_CONTROLS_H_
#define ROSTERMILL_PLATFORM_DIALOG_CONTROLS_H_

#include <string>

#include "platform/dialog/dialog_backend.h"

namespace rm {

class Control {
 public:
  Control(DialogWindow* window, int id) : window_(window), id_(id) {}
  int id() const { return id_; }

  std::string GetText() const { return window_ ? window_->ControlText(id_) : std::string(); }
  void SetText(const std::string& text) { if (window_) window_->SetControlText(id_, text); }
  void Show(bool visible) { if (window_) window_->ShowControl(id_, visible); }
  bool IsVisible() const { return window_ && window_->IsControlVisible(id_); }
  void Enable(bool enabled) { if (window_) window_->EnableControl(id_, enabled); }
  bool IsEnabled() const { return window_ && window_->IsControlEnabled(id_); }
  void RedrawNow() { if (window_) window_->RedrawControlNow(id_); }

 protected:
  DialogWindow* window_;
  int id_;
};

using Edit = Control;
using Button = Control;

class CheckBox : public Control {
 public:
  using Control::Control;
  bool GetCheck() const { return window_ && window_->IsChecked(id_); }
  void SetCheck(bool checked) { if (window_) window_->SetChecked(id_, checked); }
};

class TrackBar : public Control {
 public:
  using Control::Control;
  void SetRange(int min, int max) { if (window_) window_->SetTrackRange(id_, min, max); }
  int GetPos() const { return window_ ? window_->TrackPosition(id_) : 0; }
  void SetPos(int position) { if (window_) window_->SetTrackPosition(id_, position); }
};

// The entries of a list box or combo box. A sorted control keeps its entries in
// list order (list_order.h) whatever the backend.
class EntryControl : public Control {
 public:
  EntryControl(DialogWindow* window, int id, bool sorted) : Control(window, id), sorted_(sorted) {}

  // Adds text in list order (sorted) or at the end. Returns its position, or -1.
  int AddString(const std::string& text);
  // Inserts text before position index (-1: at the end), whatever the order.
  int InsertString(int index, const std::string& text);
  bool DeleteString(int index) { return window_ && window_->DeleteEntry(id_, index); }
  void ResetContent() { if (window_) window_->ClearEntries(id_); }
  int GetCount() const { return window_ ? window_->EntryCount(id_) : 0; }
  std::string GetEntryText(int index) const { return window_ ? window_->EntryText(id_, index) : std::string(); }
  // The selected position, -1 when none is selected.
  int GetCurSel() const { return window_ ? window_->SelectedEntry(id_) : -1; }
  // Selects position index; -1 or a position out of range selects none.
  void SetCurSel(int index) { if (window_) window_->SetSelectedEntry(id_, index); }
  // The first position with exactly this text, or -1.
  int FindStringExact(const std::string& text) const;

 private:
  bool sorted_;
};

using ListBox = EntryControl;
using ComboBox = EntryControl;  // GetText/SetText address the edit field

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_CONTROLS_H_
