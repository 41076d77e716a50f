/*
 * EntryControl methods that take more than one backend call: adding in list order, inserting and
 * exact lookup.
 */
#include "platform/dialog/controls.h"

#include "platform/dialog/list_order.h"

namespace rm {

int EntryControl::AddString(const std::string& text) {
  if (!window_) return -1;
  const int count = window_->EntryCount(id_);
  if (!sorted_) return window_->InsertEntry(id_, count, text);
  // Existing entries are read back from the window, so the position fits what the control already
  // holds.
  const int position =
      SortedInsertPosition(count, [this](int i) { return window_->EntryText(id_, i); }, text);
  return window_->InsertEntry(id_, position, text);
}

int EntryControl::InsertString(int index, const std::string& text) {
  if (!window_) return -1;
  return window_->InsertEntry(id_, index < 0 ? window_->EntryCount(id_) : index, text);
}

int EntryControl::FindStringExact(const std::string& text) const {
  // A closed dialog counts 0 entries, so the loop never reaches a null window_.
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (window_->EntryText(id_, i) == text) return i;
  return -1;
}

}  // namespace rm
