// The in-memory DLGTEMPLATE of a dialog template: the bytes that
// DialogBoxIndirectParamA takes, built from the same data as every other backend
// (dialog units, the font the template names, one item per control). Sorted lists
// and combo boxes are native sorted ones (LBS_SORT, CBS_SORT) whose entries the
// layer places in the native order.
#ifndef ROSTERMILL_PLATFORM_DIALOG_WIN32_MEMORY_TEMPLATE_H_
#define ROSTERMILL_PLATFORM_DIALOG_WIN32_MEMORY_TEMPLATE_H_

#include <cstdint>
#include <vector>

#include "platform/dialog/dialog_template.h"

namespace rm {

// The window style and class of one control.
struct ControlClass {
  uint32_t style = 0;
  uint16_t atom = 0;           // predefined class (0x0080 button ... 0x0085 combo box); 0: named
  const char* name = nullptr;  // class name when atom is 0 (the track bar)
};
ControlClass ControlClassOf(const ControlTemplate& control);

// The dialog's own window style.
uint32_t DialogStyleOf(const DialogTemplate& dialog);

// The DLGTEMPLATE with its items. The buffer is made of 16-bit words and each item
// starts on a 32-bit boundary; the caller keeps it alive while the dialog is
// created (it is copied by the system during creation).
// The font that a window of the template is given: the template's own, but
// "MS Shell Dlg" for "MS Sans Serif", so that text stays sharp when the system
// scales dialogs above 100 %.
std::string WindowsFontName(const std::string& font_name);

std::vector<uint16_t> BuildMemoryTemplate(const DialogTemplate& dialog);

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_WIN32_MEMORY_TEMPLATE_H_
