/*
 * Implements the binding lines of DataExchange and the decimal text helpers that UInt uses; each
 * binding returns at once after a failure, so a dialog's later lines neither read nor write their
 * controls.
 */
#include "platform/dialog/data_exchange.h"

#include <charconv>

namespace rm {

std::string FormatUInt(uint32_t value) { return std::to_string(value); }

bool ParseUInt(const std::string& text, uint32_t& value) {
  size_t begin = text.find_first_not_of(' ');
  size_t end = text.find_last_not_of(' ');
  // Only spaces are trimmed, not tabs; an empty or all-space text has no begin and is refused.
  if (begin == std::string::npos) return false;
  const char* first = text.data() + begin;
  const char* last = text.data() + end + 1;
  if (*first < '0' || *first > '9') return false;  // from_chars would take no sign, but be explicit
  uint32_t parsed = 0;
  auto [ptr, error] = std::from_chars(first, last, parsed, 10);
  // Too large a number gives result_out_of_range; ptr short of last means a character that is not
  // a digit, as in "12 3".
  if (error != std::errc() || ptr != last) return false;
  // Writing only here leaves the member untouched by a failed parse.
  value = parsed;
  return true;
}

void DataExchange::Text(int id, std::string& value) {
  if (failed_) return;
  if (saving_) {
    value = window_.ControlText(id);
  } else {
    window_.SetControlText(id, value);
  }
}

void DataExchange::Check(int id, int& value) {
  if (failed_) return;
  if (saving_) {
    value = window_.IsChecked(id) ? 1 : 0;
  } else {
    window_.SetChecked(id, value != 0);
  }
}

void DataExchange::UInt(int id, uint32_t& value) {
  if (failed_) return;
  if (!saving_) {
    window_.SetControlText(id, FormatUInt(value));
    return;
  }
  if (!ParseUInt(window_.ControlText(id), value)) {
    backend_.ShowMessage("Please enter a whole number from 0 to 4294967295.");
    failed_ = true;
  }
}

void DataExchange::TrackPosition(int id, int& value) {
  if (failed_) return;
  if (saving_) {
    value = window_.TrackPosition(id);
  } else {
    window_.SetTrackPosition(id, value);
  }
}

void DataExchange::Selection(int id, int& value) {
  if (failed_) return;
  if (saving_) {
    value = window_.SelectedEntry(id);
  } else {
    window_.SetSelectedEntry(id, value);
  }
}

}  // namespace rm
