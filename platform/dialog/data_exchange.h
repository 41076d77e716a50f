// DataExchange: moves values between a dialog's members and its controls, in the
// direction chosen by Dialog::UpdateData. A dialog lists its bindings once in
// DoDataExchange; each line below binds one member to one control.
#ifndef ROSTERMILL_PLATFORM_DIALOG_DATA_EXCHANGE_H_
#define ROSTERMILL_PLATFORM_DIALOG_DATA_EXCHANGE_H_

#include <cstdint>
#include <string>

#include "platform/dialog/dialog_backend.h"

namespace rm {

class DataExchange {
 public:
  // saving: controls to members; otherwise members to controls.
  DataExchange(DialogWindow& window, DialogBackend& backend, bool saving)
      : window_(window), backend_(backend), saving_(saving) {}

  bool saving() const { return saving_; }
  // True once a control held a value that its member cannot take; the lines after
  // it change nothing more.
  bool failed() const { return failed_; }

  // The control's text (edit, static, button, combo's edit field).
  void Text(int id, std::string& value);
  // A check box: 1 ticked, 0 not.
  void Check(int id, int& value);
  // An edit holding an unsigned 32-bit decimal number. On saving, text that is
  // not such a number (spaces around it allowed) leaves the member as it was,
  // shows a message box saying so and fails the exchange.
  void UInt(int id, uint32_t& value);
  // A track bar's position.
  void TrackPosition(int id, int& value);
  // The selected position of a list or combo box (-1: none).
  void Selection(int id, int& value);

 private:
  DialogWindow& window_;
  DialogBackend& backend_;
  bool saving_;
  bool failed_ = false;
};

// The text of value as UInt writes it, and the parse it reads with: true and the
// number for decimal digits that fit 32 bits, with optional spaces around them.
std::string FormatUInt(uint32_t value);
bool ParseUInt(const std::string& text, uint32_t& value);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_DATA_EXCHANGE_H_
