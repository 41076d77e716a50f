/*
 * Implements the user actions on one headless dialog. Each action first passes Usable or an Ended
 * check, changes the HeadlessControl the way the real control would, dispatches the matching
 * command or notification to the Dialog, then calls PaintIfInvalid so an invalidation made by the
 * handler is painted at once. The constructor builds the HeadlessWindow from the template, Start
 * delivers init and the first paint, and the destructor dispatches destroy and removes the dialog
 * from the backend's open list.
 */
#include "platform/dialog/headless/headless_dialog.h"

#include <algorithm>

#include "platform/dialog/headless/headless_backend.h"

namespace rm {

HeadlessDialog::HeadlessDialog(HeadlessBackend& backend, Dialog& dialog)
    : backend_(backend), dialog_(dialog), window_(dialog.Template()) {}

HeadlessDialog::~HeadlessDialog() {
  dialog_.DispatchDestroy();
  backend_.Forget(this);
}

void HeadlessDialog::Start() {
  dialog_.DispatchInit(window_);
  // A dialog that ends in its init handler never gets a paint.
  if (!Ended()) DeliverPaint();
}

HeadlessControl* HeadlessDialog::Usable(int id, std::initializer_list<ControlKind> kinds) {
  // Once EndModal has run, every checked action returns false.
  if (Ended()) return nullptr;
  HeadlessControl* control = window_.Find(id);
  // Find never returns a control for kIdStatic, so labels with that id can't be acted on.
  if (!control || !control->visible || !control->enabled) return nullptr;
  if (std::find(kinds.begin(), kinds.end(), control->definition.kind) == kinds.end()) return nullptr;
  return control;
}

void HeadlessDialog::DeliverPaint() {
  // Cleared before dispatching, so an Invalidate made inside the paint handler stays pending for
  // the next PaintIfInvalid rather than being lost.
  window_.clear_invalidated();
  ++paints_;
  dialog_.DispatchPaint();
}

bool HeadlessDialog::PaintIfInvalid() {
  if (Ended() || !window_.invalidated()) return false;
  DeliverPaint();
  return true;
}

bool HeadlessDialog::Click(int id) {
  HeadlessControl* control =
      Usable(id, {ControlKind::kPushButton, ControlKind::kPictureButton, ControlKind::kCheckBox});
  if (!control) return false;
  // Toggled before the command, so the handler reads the new state.
  if (control->definition.kind == ControlKind::kCheckBox) control->checked = !control->checked;
  dialog_.DispatchCommand(id, CommandCode::kClicked);
  PaintIfInvalid();
  return true;
}

bool HeadlessDialog::Select(int id, int index) {
  HeadlessControl* control =
      Usable(id, {ControlKind::kListBox, ControlKind::kComboDropList, ControlKind::kComboDropDown});
  // An out-of-range index, including -1, fails without changing the selection.
  if (!control || index < 0 || index >= static_cast<int>(control->entries.size())) return false;
  control->selected = index;
  const bool is_list = control->definition.kind == ControlKind::kListBox;
  // A list box without kNotify changes its selection silently; combo boxes always notify.
  if (!is_list || control->definition.Has(ctl::kNotify)) dialog_.DispatchCommand(id, CommandCode::kSelectionChanged);
  // The handler may have refilled or ended the dialog: look the control up again.
  HeadlessControl* after = window_.Find(id);
  // The guard on selected covers a handler that cleared or refilled the list: after ClearEntries
  // selected is -1, so the field keeps the emptied text.
  if (!Ended() && after && after->definition.kind == ControlKind::kComboDropDown && after->selected >= 0)
    after->text = after->entries[after->selected];
  PaintIfInvalid();
  return true;
}

bool HeadlessDialog::SelectText(int id, const std::string& text) {
  // A copy, since Select's handler may refill the list; an unknown id gives no entries and so
  // false. With duplicate texts the first index is chosen.
  const std::vector<std::string> entries = Entries(id);
  auto it = std::find(entries.begin(), entries.end(), text);
  if (it == entries.end()) return false;
  return Select(id, static_cast<int>(it - entries.begin()));
}

bool HeadlessDialog::DoubleClick(int id, int index) {
  HeadlessControl* control = Usable(id, {ControlKind::kListBox});
  if (!control || !control->definition.Has(ctl::kNotify)) return false;
  if (!Select(id, index)) return false;
  // When the selection handler ended the dialog the double-click is not sent, yet the action still
  // counts as done.
  if (Ended()) return true;
  dialog_.DispatchCommand(id, CommandCode::kDoubleClicked);
  PaintIfInvalid();
  return true;
}

bool HeadlessDialog::Type(int id, const std::string& text) {
  HeadlessControl* control = Usable(id, {ControlKind::kEdit, ControlKind::kComboDropDown});
  if (!control || control->definition.Has(ctl::kReadOnly)) return false;
  // std::all_of is true for an empty range, so an empty string passes the digits check.
  if (control->definition.Has(ctl::kNumber) &&
      !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  control->text = text;
  // As in a Windows combo box, typing in the edit field leaves no entry chosen.
  if (control->definition.kind == ControlKind::kComboDropDown) control->selected = -1;
  dialog_.DispatchCommand(id, CommandCode::kEditChanged);
  PaintIfInvalid();
  return true;
}

bool HeadlessDialog::ReleaseTrackBar(int id, int position) {
  HeadlessControl* control = Usable(id, {ControlKind::kTrackBar});
  if (!control) return false;
  // For a range of 0 to 10, a position of 15 is stored as 10 before the notification.
  control->position = std::clamp(position, control->range_min, control->range_max);
  dialog_.DispatchNotify(id, NotifyCode::kReleasedCapture);
  PaintIfInvalid();
  return true;
}

bool HeadlessDialog::PressEnter() {
  if (Ended()) return false;
  int id = kIdOk;
  // Controls are searched in template order; the first default button that is visible and enabled
  // wins. kIdOk is sent even when no control has that id.
  for (const ControlTemplate& definition : dialog_.Template().controls) {
    if (definition.Has(ctl::kDefault) && window_.IsControlVisible(definition.id) && window_.IsControlEnabled(definition.id)) {
      id = definition.id;
      break;
    }
  }
  return Command(id, CommandCode::kClicked);
}

bool HeadlessDialog::PressEscape() { return Command(kIdCancel, CommandCode::kClicked); }

bool HeadlessDialog::Close() {
  if (Ended()) return false;
  dialog_.DispatchClose();
  PaintIfInvalid();
  return true;
}

bool HeadlessDialog::EndSession() {
  if (Ended()) return false;
  // No paint follows the end-session dispatch.
  dialog_.DispatchEndSession();
  return true;
}

bool HeadlessDialog::ChooseSystemMenuItem(int command) {
  if (Ended() || !window_.has_system_menu()) return false;
  const auto& menu = window_.system_menu();
  // Only items with the same command and non-empty text count; the close command passes without
  // being appended, but only when the window has a system menu.
  const bool appended = std::any_of(menu.begin(), menu.end(), [command](const auto& item) {
    return item.first == command && !item.second.empty();
  });
  if (!appended && command != kSysCommandClose) return false;
  dialog_.DispatchSysCommand(command);
  PaintIfInvalid();
  return true;
}

bool HeadlessDialog::Command(int id, CommandCode code) {
  if (Ended()) return false;
  dialog_.DispatchCommand(id, code);
  PaintIfInvalid();
  return true;
}

bool HeadlessDialog::Paint() {
  if (Ended()) return false;
  // Paints regardless of the invalidated flag, and clears it.
  DeliverPaint();
  return true;
}

std::vector<std::string> HeadlessDialog::Entries(int id) const {
  const HeadlessControl* control = window_.Find(id);
  // An unknown id gives an empty list, as Redraws gives 0.
  return control ? control->entries : std::vector<std::string>();
}

int HeadlessDialog::Redraws(int id) const {
  const HeadlessControl* control = window_.Find(id);
  return control ? control->redraws : 0;
}

}  // namespace rm
