#include "platform/dialog/win32/memory_template.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <commctrl.h>

#include <string>

namespace rm {
namespace {

constexpr uint16_t kButtonAtom = 0x0080;
constexpr uint16_t kEditAtom = 0x0081;
constexpr uint16_t kStaticAtom = 0x0082;
constexpr uint16_t kListBoxAtom = 0x0083;
constexpr uint16_t kComboBoxAtom = 0x0085;

class WordWriter {
 public:
  void Word(uint16_t value) { words_.push_back(value); }
  void DoubleWord(uint32_t value) {
    Word(static_cast<uint16_t>(value & 0xFFFF));
    Word(static_cast<uint16_t>(value >> 16));
  }
  void Short(int value) { Word(static_cast<uint16_t>(static_cast<int16_t>(value))); }
  // A NUL-terminated UTF-16 string from text in the system code page.
  void String(const std::string& text) {
    if (!text.empty()) {
      int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
      std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
      if (length > 0) ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
      for (wchar_t c : wide) Word(static_cast<uint16_t>(c));
    }
    Word(0);
  }
  // Pads to a 32-bit boundary (the buffer itself starts on one).
  void AlignToDoubleWord() {
    if (words_.size() % 2 != 0) Word(0);
  }
  std::vector<uint16_t> Take() { return std::move(words_); }

 private:
  std::vector<uint16_t> words_;
};

uint32_t CommonStyle(const ControlTemplate& c) {
  uint32_t style = WS_CHILD;
  if (!c.Has(ctl::kHidden)) style |= WS_VISIBLE;
  if (c.Has(ctl::kDisabled)) style |= WS_DISABLED;
  if (c.Has(ctl::kVScroll)) style |= WS_VSCROLL;
  if (c.Has(ctl::kHScroll)) style |= WS_HSCROLL;
  if (c.Has(ctl::kBorder)) style |= WS_BORDER;
  return style;
}

}  // namespace

ControlClass ControlClassOf(const ControlTemplate& c) {
  ControlClass result;
  uint32_t style = CommonStyle(c);
  switch (c.kind) {
    case ControlKind::kStatic:
      result.atom = kStaticAtom;
      style |= (c.Has(ctl::kCentred) ? SS_CENTER : SS_LEFT);
      break;
    case ControlKind::kGroupBox:
      result.atom = kButtonAtom;
      style |= BS_GROUPBOX;
      break;
    case ControlKind::kPicture:
      // The image is set after creation (STM_SETIMAGE; an icon turns the style to
      // SS_ICON first); the control keeps its template size and shows the picture
      // centred in it.
      result.atom = kStaticAtom;
      style |= SS_BITMAP | SS_CENTERIMAGE;
      break;
    case ControlKind::kPushButton:
      result.atom = kButtonAtom;
      style |= WS_TABSTOP | (c.Has(ctl::kDefault) ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
      break;
    case ControlKind::kPictureButton:
      result.atom = kButtonAtom;
      style |= WS_TABSTOP | BS_PUSHBUTTON | BS_BITMAP;
      break;
    case ControlKind::kCheckBox:
      result.atom = kButtonAtom;
      style |= WS_TABSTOP | BS_AUTOCHECKBOX;
      break;
    case ControlKind::kEdit:
      result.atom = kEditAtom;
      style |= WS_TABSTOP;
      if (c.Has(ctl::kMultiLine)) {
        style |= ES_MULTILINE | ES_AUTOVSCROLL | (c.Has(ctl::kHScroll) ? ES_AUTOHSCROLL : 0);
      } else {
        style |= ES_AUTOHSCROLL;
      }
      if (c.Has(ctl::kReadOnly)) style |= ES_READONLY;
      if (c.Has(ctl::kCentred)) style |= ES_CENTER;
      if (c.Has(ctl::kNumber)) style |= ES_NUMBER;
      break;
    case ControlKind::kListBox:
      // A sorted list is a native sorted list; the layer still places every
      // entry itself (LB_INSERTSTRING, which never re-sorts), in the order a
      // native list keeps (list_order.h). The list keeps the height the
      // template gives it.
      result.atom = kListBoxAtom;
      style |= WS_TABSTOP | LBS_NOINTEGRALHEIGHT | (c.Has(ctl::kNotify) ? LBS_NOTIFY : 0) |
               (c.Has(ctl::kSorted) ? LBS_SORT : 0);
      break;
    case ControlKind::kComboDropList:
      result.atom = kComboBoxAtom;
      style |= WS_TABSTOP | CBS_DROPDOWNLIST | (c.Has(ctl::kSorted) ? CBS_SORT : 0);
      break;
    case ControlKind::kComboDropDown:
      result.atom = kComboBoxAtom;
      style |= WS_TABSTOP | CBS_DROPDOWN | CBS_AUTOHSCROLL | (c.Has(ctl::kSorted) ? CBS_SORT : 0);
      break;
    case ControlKind::kTrackBar:
      result.name = TRACKBAR_CLASSA;
      style |= WS_TABSTOP | TBS_HORZ | TBS_BOTTOM | (c.Has(ctl::kTicks) ? TBS_AUTOTICKS : TBS_NOTICKS);
      break;
  }
  result.style = style;
  return result;
}

uint32_t DialogStyleOf(const DialogTemplate& dialog) {
  uint32_t style = WS_POPUP | DS_SETFONT | DS_MODALFRAME | DS_3DLOOK | DS_CENTER;
  if (dialog.flags & dlg::kCaption) style |= WS_CAPTION;
  if (dialog.flags & dlg::kSystemMenu) style |= WS_SYSMENU;
  if (dialog.flags & dlg::kMinimizeBox) style |= WS_MINIMIZEBOX;
  if (!(dialog.flags & dlg::kCaption)) style |= WS_BORDER;
  return style;
}

std::string WindowsFontName(const std::string& font_name) {
  // "MS Sans Serif" is a bitmap font: above 100 % it is drawn blurred or in the
  // wrong size. "MS Shell Dlg" names the system's TrueType stand-in for it, with
  // the same metrics at 100 %.
  return font_name == "MS Sans Serif" ? "MS Shell Dlg" : font_name;
}

std::vector<uint16_t> BuildMemoryTemplate(const DialogTemplate& dialog) {
  WordWriter out;
  out.DoubleWord(DialogStyleOf(dialog));
  out.DoubleWord(0);  // extended style
  out.Word(static_cast<uint16_t>(dialog.controls.size()));
  out.Short(0);
  out.Short(0);
  out.Short(dialog.width);
  out.Short(dialog.height);
  out.Word(0);  // no menu
  out.Word(0);  // the predefined dialog class
  out.String(dialog.caption);
  out.Word(static_cast<uint16_t>(dialog.font_size));
  out.String(WindowsFontName(dialog.font_name));
  for (const ControlTemplate& c : dialog.controls) {
    out.AlignToDoubleWord();
    const ControlClass cls = ControlClassOf(c);
    out.DoubleWord(cls.style);
    out.DoubleWord(0);
    out.Short(c.x);
    out.Short(c.y);
    out.Short(c.width);
    out.Short(c.height);
    out.Word(static_cast<uint16_t>(c.id));  // kIdStatic becomes 0xFFFF, as IDC_STATIC
    if (cls.atom != 0) {
      out.Word(0xFFFF);
      out.Word(cls.atom);
    } else {
      out.String(cls.name);
    }
    // Pictures get their image after creation; list and combo boxes and track
    // bars have no title.
    const bool titled = c.kind != ControlKind::kPicture && c.kind != ControlKind::kPictureButton &&
                        c.kind != ControlKind::kListBox && c.kind != ControlKind::kComboDropList &&
                        c.kind != ControlKind::kComboDropDown && c.kind != ControlKind::kTrackBar;
    out.String(titled ? c.text : std::string());
    out.Word(0);  // no creation data
  }
  return out.Take();
}

}  // namespace rm
