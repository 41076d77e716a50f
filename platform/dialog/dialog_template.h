// Dialog templates as plain data: a dialog's caption, font, size and controls, with
// every position and size in dialog units. A template is written once and every
// backend (headless, Win32) builds its window from the same data.
#ifndef ROSTERMILL_PLATFORM_DIALOG_DIALOG_TEMPLATE_H_
#define ROSTERMILL_PLATFORM_DIALOG_DIALOG_TEMPLATE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace rm {

// Command ids with a fixed meaning in every dialog.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
// The id of controls that no handler addresses (labels, group boxes).
inline constexpr int kIdStatic = -1;

enum class ControlKind {
  kStatic,          // a line of text
  kGroupBox,        // a frame with a title around other controls
  kPicture,         // a bitmap or icon (image names the resource)
  kPushButton,
  kPictureButton,   // a push button showing a bitmap (image) instead of text
  kCheckBox,        // a check box that ticks itself when clicked
  kEdit,            // an edit field (read-only, multi-line, number: see flags)
  kListBox,
  kComboDropList,   // a combo box whose text is always its selected entry
  kComboDropDown,   // a combo box with an edit field of its own
  kTrackBar,
};

// Control flags (bits of ControlTemplate::flags).
namespace ctl {
inline constexpr uint32_t kSorted = 1u << 0;     // list or combo: entries kept in list order
inline constexpr uint32_t kHidden = 1u << 1;     // created hidden
inline constexpr uint32_t kReadOnly = 1u << 2;   // edit: the user cannot change the text
inline constexpr uint32_t kDefault = 1u << 3;    // push button chosen by the Enter key
inline constexpr uint32_t kTicks = 1u << 4;      // track bar: a tick at every position
inline constexpr uint32_t kNotify = 1u << 5;     // list box: reports selection changes
inline constexpr uint32_t kVScroll = 1u << 6;
inline constexpr uint32_t kHScroll = 1u << 7;
inline constexpr uint32_t kMultiLine = 1u << 8;  // edit: several lines
inline constexpr uint32_t kCentred = 1u << 9;    // text centred in the control
inline constexpr uint32_t kNumber = 1u << 10;    // edit: digits only
inline constexpr uint32_t kBorder = 1u << 11;
inline constexpr uint32_t kDisabled = 1u << 12;  // created disabled
}  // namespace ctl

// Dialog flags (bits of DialogTemplate::flags).
namespace dlg {
inline constexpr uint32_t kCaption = 1u << 0;      // title bar with the caption
inline constexpr uint32_t kSystemMenu = 1u << 1;   // system menu in the title bar
inline constexpr uint32_t kMinimizeBox = 1u << 2;
}  // namespace dlg

struct ControlTemplate {
  int id = kIdStatic;
  ControlKind kind = ControlKind::kStatic;
  std::string text;   // caption, label or initial text
  int x = 0, y = 0, width = 0, height = 0;  // dialog units
  uint32_t flags = 0;                       // ctl::*
  int image = 0;                            // bitmap or icon resource of pictures
  int range_min = 0, range_max = 100;       // track bars

  bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

struct DialogTemplate {
  int id = 0;
  std::string caption;  // empty: no caption
  std::string font_name;
  int font_size = 8;
  int width = 0, height = 0;  // dialog units
  uint32_t flags = 0;         // dlg::*
  std::vector<ControlTemplate> controls;

  // The control with that id, or null. kIdStatic finds nothing.
  const ControlTemplate* Find(int control_id) const {
    if (control_id == kIdStatic) return nullptr;
    for (const ControlTemplate& c : controls)
      if (c.id == control_id) return &c;
    return nullptr;
  }
};

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_DIALOG_TEMPLATE_H_
