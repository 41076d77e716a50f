/*
 * Keeps each dialog control's state in a HeadlessControl and answers the DialogWindow calls from
 * it. The constructor copies every control template into controls_ in order, taking initial text,
 * visibility, enablement and track range from it. Later calls find their control by id through
 * Find and, for an unknown id or a control of the wrong kind, do nothing or return an empty text,
 * 0, -1 or false. Entry edits keep selected on the same entry, or at -1 when that entry goes.
 * EndModal keeps only the first result.
 */
#include "platform/dialog/headless/headless_window.h"

#include <algorithm>

namespace rm {

bool HeadlessControl::HasEntries() const {
  return definition.kind == ControlKind::kListBox || definition.kind == ControlKind::kComboDropList ||
         definition.kind == ControlKind::kComboDropDown;
}

HeadlessWindow::HeadlessWindow(const DialogTemplate& dialog_template)
    : caption_(dialog_template.caption), has_system_menu_((dialog_template.flags & dlg::kSystemMenu) != 0) {
  for (const ControlTemplate& definition : dialog_template.controls) {
    HeadlessControl control;
    control.definition = definition;
    // List boxes and drop-down lists keep no text of their own; a drop-down list's text is read
    // from its selected entry.
    if (definition.kind != ControlKind::kComboDropList && definition.kind != ControlKind::kListBox) control.text = definition.text;
    control.visible = !definition.Has(ctl::kHidden);
    control.enabled = !definition.Has(ctl::kDisabled);
    control.range_min = definition.range_min;
    control.range_max = definition.range_max;
    // A track bar starts at the low end of its template range.
    control.position = definition.range_min;
    controls_.push_back(std::move(control));
  }
}

HeadlessControl* HeadlessWindow::Find(int id) {
  // kIdStatic never resolves to a control, so labels using it can be neither read nor changed.
  if (id == kIdStatic) return nullptr;
  for (HeadlessControl& control : controls_)
    if (control.definition.id == id) return &control;
  return nullptr;
}

const HeadlessControl* HeadlessWindow::Find(int id) const {
  // Shares the non-const lookup; Find changes nothing.
  return const_cast<HeadlessWindow*>(this)->Find(id);
}

HeadlessControl* HeadlessWindow::FindWithEntries(int id) {
  HeadlessControl* control = Find(id);
  // Only list boxes and both kinds of combo box hold entries; every entry call on another kind
  // fails or returns its neutral value.
  return control && control->HasEntries() ? control : nullptr;
}

void HeadlessWindow::SetControlText(int id, const std::string& text) {
  HeadlessControl* control = Find(id);
  if (!control) return;
  switch (control->definition.kind) {
    case ControlKind::kListBox:
      // Setting a list box's text is ignored.
      return;
    case ControlKind::kComboDropList: {
      // Setting a drop-down list's text selects the first matching entry: with entries {"a","b"},
      // "b" selects 1 and "c" selects -1.
      auto it = std::find(control->entries.begin(), control->entries.end(), text);
      control->selected = it == control->entries.end() ? -1 : static_cast<int>(it - control->entries.begin());
      return;
    }
    default:
      control->text = text;
  }
}

std::string HeadlessWindow::ControlText(int id) {
  HeadlessControl* control = Find(id);
  if (!control) return std::string();
  switch (control->definition.kind) {
    case ControlKind::kListBox:
      return std::string();
    case ControlKind::kComboDropList:
      // A selection of -1 reads as empty text.
      return EntryText(id, control->selected);
    default:
      return control->text;
  }
}

int HeadlessWindow::EntryCount(int id) {
  HeadlessControl* control = FindWithEntries(id);
  return control ? static_cast<int>(control->entries.size()) : 0;
}

std::string HeadlessWindow::EntryText(int id, int index) {
  HeadlessControl* control = FindWithEntries(id);
  if (!control || index < 0 || index >= static_cast<int>(control->entries.size())) return std::string();
  return control->entries[index];
}

int HeadlessWindow::InsertEntry(int id, int index, const std::string& text) {
  HeadlessControl* control = FindWithEntries(id);
  // An index equal to the entry count appends; anything outside 0..count fails with -1.
  if (!control || index < 0 || index > static_cast<int>(control->entries.size())) return -1;
  control->entries.insert(control->entries.begin() + index, text);
  // The selection follows its entry: with 2 selected, inserting at 1 or at 2 moves it to 3, while
  // inserting at 3 leaves it.
  if (control->selected >= index) ++control->selected;
  return index;
}

bool HeadlessWindow::DeleteEntry(int id, int index) {
  HeadlessControl* control = FindWithEntries(id);
  if (!control || index < 0 || index >= static_cast<int>(control->entries.size())) return false;
  control->entries.erase(control->entries.begin() + index);
  // Deleting the selected entry clears the selection; with 3 selected, deleting 1 moves it to 2.
  if (control->selected == index) {
    control->selected = -1;
  } else if (control->selected > index) {
    --control->selected;
  }
  return true;
}

void HeadlessWindow::ClearEntries(int id) {
  HeadlessControl* control = FindWithEntries(id);
  if (!control) return;
  control->entries.clear();
  control->selected = -1;
  // As CB_RESETCONTENT: a combo's edit field is emptied with its list.
  if (control->definition.kind == ControlKind::kComboDropDown) control->text.clear();
}

int HeadlessWindow::SelectedEntry(int id) {
  HeadlessControl* control = FindWithEntries(id);
  return control ? control->selected : -1;
}

void HeadlessWindow::SetSelectedEntry(int id, int index) {
  HeadlessControl* control = FindWithEntries(id);
  if (!control) return;
  const bool in_range = index >= 0 && index < static_cast<int>(control->entries.size());
  // Any index outside the list, -1 included, clears the selection.
  control->selected = in_range ? index : -1;
  // As CB_SETCURSEL: a combo's edit field shows the entry chosen by the program,
  // and is emptied when the selection is removed.
  if (control->definition.kind == ControlKind::kComboDropDown) control->text = in_range ? control->entries[index] : "";
}

bool HeadlessWindow::IsChecked(int id) {
  HeadlessControl* control = Find(id);
  // A control that is not a check box always reads unchecked.
  return control && control->definition.kind == ControlKind::kCheckBox && control->checked;
}

void HeadlessWindow::SetChecked(int id, bool checked) {
  HeadlessControl* control = Find(id);
  if (control && control->definition.kind == ControlKind::kCheckBox) control->checked = checked;
}

void HeadlessWindow::SetTrackRange(int id, int min, int max) {
  HeadlessControl* control = Find(id);
  // A range with min above max is refused, which keeps every later std::clamp call given a valid
  // range.
  if (!control || control->definition.kind != ControlKind::kTrackBar || min > max) return;
  control->range_min = min;
  control->range_max = max;
  // The position is pulled into the new range: 8 under a new range of 0 to 5 becomes 5.
  control->position = std::clamp(control->position, min, max);
}

int HeadlessWindow::TrackPosition(int id) {
  HeadlessControl* control = Find(id);
  // A control that is not a track bar reads 0.
  return control && control->definition.kind == ControlKind::kTrackBar ? control->position : 0;
}

// Like ReleaseTrackBar, out-of-range positions are clamped, but no notification is dispatched.
void HeadlessWindow::SetTrackPosition(int id, int position) {
  HeadlessControl* control = Find(id);
  if (control && control->definition.kind == ControlKind::kTrackBar)
    control->position = std::clamp(position, control->range_min, control->range_max);
}

void HeadlessWindow::ShowControl(int id, bool visible) {
  // Visibility and enablement apply to any control kind; an unknown id is ignored.
  if (HeadlessControl* control = Find(id)) control->visible = visible;
}

bool HeadlessWindow::IsControlVisible(int id) {
  HeadlessControl* control = Find(id);
  return control && control->visible;
}

void HeadlessWindow::EnableControl(int id, bool enabled) {
  if (HeadlessControl* control = Find(id)) control->enabled = enabled;
}

bool HeadlessWindow::IsControlEnabled(int id) {
  HeadlessControl* control = Find(id);
  return control && control->enabled;
}

bool HeadlessWindow::AppendSystemMenuItem(int command, const std::string& text) {
  // Without the template's system-menu flag, items are refused. Repeated commands are all kept, in
  // order.
  if (!has_system_menu_) return false;
  system_menu_.emplace_back(command, text);
  return true;
}

void HeadlessWindow::RedrawControlNow(int id) {
  // Only counted, so tests can check how often a control was redrawn.
  if (HeadlessControl* control = Find(id)) ++control->redraws;
}

void HeadlessWindow::EndModal(int result) {
  // The first call wins; later calls leave the result, which is -1 until then.
  if (ended_) return;
  ended_ = true;
  result_ = result;
}

}  // namespace rm
