/*
 * Builds the program's six dialog layouts in code rather than from a resource script. The helpers
 * C and D fill a ControlTemplate or DialogTemplate field by field, and each Build function lists
 * one dialog's controls with position, size and style flags. Each public accessor builds its
 * dialog once, on first call, into a function-local static and hands out a reference to it.
 * FindDialogTemplate maps a template id to one of these, and StringResource answers the one string
 * id the code knows.
 */
#include "ui/dialog_templates.h"

#include <utility>

namespace rm {

namespace {

using K = ControlKind;

// Positional shorthand so each control fits on one line of a layout. Flags and image default to 0,
// and image is set only for pictures and picture buttons, naming the resource they show.
ControlTemplate C(int id, K kind, std::string text, int x, int y, int width, int height, uint32_t flags = 0,
                  int image = 0) {
  ControlTemplate control;
  control.id = id;
  control.kind = kind;
  control.text = std::move(text);
  control.x = x;
  control.y = y;
  control.width = width;
  control.height = height;
  control.flags = flags;
  control.image = image;
  return control;
}

// The same shorthand for a dialog; dialog flags go here, control flags on each C call, and the
// controls keep the order of the braced list they come from.
DialogTemplate D(int id, std::string caption, std::string font, int font_size, int width, int height,
                 uint32_t flags, std::vector<ControlTemplate> controls) {
  DialogTemplate dialog;
  dialog.id = id;
  dialog.caption = std::move(caption);
  dialog.font_name = std::move(font);
  dialog.font_size = font_size;
  dialog.width = width;
  dialog.height = height;
  dialog.flags = flags;
  dialog.controls = std::move(controls);
  return dialog;
}

// The font of every dialog except the yes/no question.
const char kSansSerif[] = "MS Sans Serif";

// An icon at the left, two lines of text beside it from x 40, and OK at the top right: 205 + 50 =
// 255 leaves 7 to the dialog's width of 262.
DialogTemplate BuildAboutBox() {
  // Room for the text in the system's dialog font, which may be wider than
  // MS Sans Serif (Tahoma under Wine).
  return D(kAboutBoxTemplate, "About Rostermill", kSansSerif, 8, 262, 55, dlg::kCaption | dlg::kSystemMenu,
           {
               C(kIdStatic, K::kPicture, "", 11, 17, 20, 20, 0, kAppIconResource),
               C(kIdStatic, K::kStatic, "Rostermill Version 1.0", 40, 10, 119, 8),
               C(kIdStatic, K::kStatic, "Clan roster keeper for Freelancer servers", 40, 25, 160, 8),
               C(kIdOk, K::kPushButton, "OK", 205, 7, 50, 14, ctl::kDefault),
           });
}

// Two list columns: the player list spans x 5 to 255 and the clan lists start at 280, so the left
// and right arrows at x 260, 17 wide, fit the gap. The up arrow at y 235 sits between the members
// list, which ends at 230, and the awaiting list, which starts at 255.
DialogTemplate BuildMainWindow() {
  using namespace main_ids;
  // Controls with this flag are built but not shown: the Bank CRC label and field, and the
  // one-letter button at the top right.
  const uint32_t hidden = ctl::kHidden;
  return D(kMainWindowTemplate, "Rostermill", kSansSerif, 8, 541, 454,
           dlg::kCaption | dlg::kSystemMenu | dlg::kMinimizeBox,
           {
               C(kIdStatic, K::kStatic, "Freelancer Server Player's List", 5, 5, 250, 8),
               C(kPlayerList, K::kListBox, "", 5, 15, 250, 365, ctl::kSorted | ctl::kVScroll | ctl::kBorder),
               C(kIdStatic, K::kStatic, "Current Clan", 280, 5, 255, 8),
               C(kClanCombo, K::kComboDropDown, "", 280, 15, 255, 290, ctl::kVScroll),
               C(kIdStatic, K::kStatic, "Clan Members", 280, 30, 255, 8),
               C(kMembersList, K::kListBox, "", 280, 40, 255, 190, ctl::kSorted | ctl::kVScroll | ctl::kBorder),
               C(kIdStatic, K::kStatic, "Awaiting Validation", 280, 245, 75, 8),
               C(kAwaitingList, K::kListBox, "", 280, 255, 255, 125, ctl::kSorted | ctl::kVScroll | ctl::kBorder),
               C(kRemoveFromClan, K::kPictureButton, "", 260, 45, 17, 16, 0, kLeftArrowBitmapResource),
               C(kAddToClan, K::kPictureButton, "", 260, 215, 17, 16, 0, kRightArrowBitmapResource),
               C(kValidateSelected, K::kPictureButton, "", 360, 235, 17, 16, 0, kUpArrowBitmapResource),
               C(kAddAll, K::kPushButton, "Add All", 400, 235, 135, 14),
               C(kScanServer, K::kPushButton, "Scan Player List On Server", 5, 385, 95, 15),
               C(kEditClans, K::kPushButton, "Edit Clans", 105, 385, 80, 14),
               C(kUpdatePlayers, K::kPushButton, "Update Players", 190, 385, 65, 14),
               C(kStartAutomaticMode, K::kPushButton, "Start Automatic Mode", 280, 385, 75, 14),
               C(kExitAutomaticMode, K::kPushButton, "Exit Automatic Mode", 360, 385, 75, 14),
               C(kIdOk, K::kPushButton, "Exit", 453, 385, 82, 14, ctl::kDefault),
               C(kViewPlayerInfo, K::kPushButton, "View Player Information", 7, 405, 248, 14),
               C(kAutoValidate, K::kCheckBox, "Auto-validate", 280, 405, 57, 10),
               C(kRefreshList, K::kPushButton, "Refresh List", 337, 402, 59, 14),
               C(kBankCrcLabel, K::kStatic, "Bank CRC", 424, 406, 38, 8, hidden),
               C(kBankCrc, K::kEdit, "", 464, 403, 70, 15, ctl::kNumber | ctl::kBorder | hidden),
               C(kStatusLine, K::kEdit, "", 5, 435, 530, 12, ctl::kReadOnly | ctl::kCentred | ctl::kBorder),
               C(kHiddenT, K::kPushButton, "T", 525, 0, 15, 10, hidden),
           });
}

// No caption flags and an empty caption. The edit scrolls both ways, and the lone OK button is
// centred under it: 200 + 50 / 2 = 225, about half of the width 451.
DialogTemplate BuildTextBox() {
  return D(kTextBoxTemplate, "", kSansSerif, 8, 451, 393, 0,
           {
               C(text_box_ids::kText, K::kEdit, "", 7, 7, 437, 360,
                 ctl::kMultiLine | ctl::kReadOnly | ctl::kBorder | ctl::kVScroll | ctl::kHScroll),
               C(kIdOk, K::kPushButton, "OK", 200, 372, 50, 14, ctl::kDefault),
           });
}

// Track bars are the only controls here given a range; each runs from 0 to 100 with tick marks.
ControlTemplate Track(int id, int x, int y, int width, int height) {
  ControlTemplate control = C(id, K::kTrackBar, "", x, y, width, height, ctl::kTicks);
  control.range_min = 0;
  control.range_max = 100;
  return control;
}

// Left column: the edited clan and the new clan; right column: the factions and
// the reputation track bars; "Done" at the bottom right.
DialogTemplate BuildEditClans() {
  using namespace edit_clans_ids;
  // The three flag check boxes are laid out but hidden.
  const uint32_t hidden = ctl::kHidden;
  // The left group boxes end at 213 and the right ones start at 220. The right column ends at 380,
  // as does Done (320 + 60), leaving 7 to the width of 387.
  return D(kEditClansTemplate, "Edit Clans", kSansSerif, 8, 387, 276, dlg::kCaption | dlg::kSystemMenu,
           {
               C(kIdStatic, K::kGroupBox, "Current Clan", 7, 7, 206, 140),
               C(kIdStatic, K::kStatic, "Name", 15, 19, 190, 8),
               C(kClanCombo, K::kComboDropDown, "", 15, 29, 190, 120, ctl::kVScroll),
               C(kIdStatic, K::kStatic, "Prefix Tag (Used for player scanning)", 15, 47, 190, 8),
               C(kTag, K::kEdit, "", 15, 57, 190, 14, ctl::kBorder),
               C(kIdStatic, K::kStatic, "Main Faction", 15, 75, 190, 8),
               C(kMainFactionCombo, K::kComboDropList, "", 15, 85, 190, 150, ctl::kVScroll),
               C(kMainFactionText, K::kEdit, "", 15, 103, 190, 14, ctl::kReadOnly | ctl::kCentred | ctl::kBorder),
               C(kUpdateInfo, K::kPushButton, "Update Info", 15, 125, 60, 14),
               C(kCloneClan, K::kPushButton, "Clone Clan", 80, 125, 60, 14),
               C(kRemoveClan, K::kPushButton, "Remove Clan", 145, 125, 60, 14),
               C(kIdStatic, K::kGroupBox, "New Clan", 7, 152, 206, 70),
               C(kIdStatic, K::kStatic, "Name", 15, 164, 190, 8),
               C(kNewName, K::kEdit, "", 15, 174, 190, 14, ctl::kBorder),
               C(kIdStatic, K::kStatic, "Prefix Tag", 15, 192, 125, 8),
               C(kNewTag, K::kEdit, "", 15, 202, 125, 14, ctl::kBorder),
               C(kAddClan, K::kPushButton, "Add Clan", 145, 202, 60, 14),
               C(kAdminFlag, K::kCheckBox, "Admin", 15, 230, 40, 10, hidden),
               C(kBankFlag, K::kCheckBox, "Bank", 60, 230, 40, 10, hidden),
               C(kFreelancerFlag, K::kCheckBox, "Freelancer", 105, 230, 50, 10, hidden),
               C(kIdStatic, K::kGroupBox, "Factions", 220, 7, 160, 175),
               C(kFactionsList, K::kListBox, "", 228, 19, 144, 158,
                 ctl::kSorted | ctl::kNotify | ctl::kVScroll | ctl::kBorder),
               C(kIdStatic, K::kGroupBox, "Faction Reputation", 220, 187, 160, 62),
               C(kIdStatic, K::kStatic, "Set Faction Rep", 228, 198, 100, 8),
               Track(kFactionRepTrack, 228, 207, 106, 16),
               C(kRepText, K::kEdit, "", 336, 208, 40, 14, ctl::kReadOnly | ctl::kBorder),
               C(kIdStatic, K::kStatic, "Set All Reps", 228, 224, 100, 8),
               Track(kAllRepsTrack, 228, 232, 106, 16),
               C(kIdOk, K::kPushButton, "Done", 320, 255, 60, 14, ctl::kDefault),
           });
}

// The question sets the dialog's width, with room to spare where another font
// stands in for Times New Roman (Wine draws it in a wider one); the buttons stay
// centred below it.
DialogTemplate BuildYesOrNo() {
  // Margins match on both sides: the question spans 4 to 129 of width 133, and the buttons run
  // from 22 to 111, leaving 22 at each edge. No is the default button, so Enter answers no.
  return D(kYesOrNoTemplate, "", "Times New Roman", 16, 133, 34, 0,
           {
               C(kIdStatic, K::kStatic, "Are you sure you want to do that?", 4, 4, 125, 10, ctl::kCentred),
               C(kIdOk, K::kPushButton, "Yes", 22, 17, 40, 13),
               C(kIdCancel, K::kPushButton, "No", 71, 17, 40, 13, ctl::kDefault),
           });
}

DialogTemplate BuildSplash() {
  // Every text line of the splash centres its text.
  const uint32_t centred = ctl::kCentred;
  // Every text and the Continue button span 7 to 218 of width 225, leaving 7 at each side; the
  // picture reaches one unit further on each side.
  return D(kSplashTemplate, "", kSansSerif, 8, 225, 235, 0,
           {
               C(kIdStatic, K::kPicture, "", 6, 5, 213, 148, 0, kSplashBitmapResource),
               C(kIdStatic, K::kStatic, "Rostermill", 7, 157, 211, 8, centred),
               C(kIdStatic, K::kStatic, "Clan roster keeper for Freelancer servers", 7, 168, 211, 8, centred),
               C(kIdStatic, K::kStatic, "*** Remember to backup your player files at least once a week ***", 7, 182,
                 211, 18, centred),
               C(kIdOk, K::kPushButton, "Continue", 7, 214, 211, 14, ctl::kDefault),
           });
}

}  // namespace

// Built on the first call. The function-local static is initialised once, even when several
// threads call, and the reference stays valid until the program ends; the five accessors below
// follow the same pattern.
const DialogTemplate& AboutBoxTemplate() {
  static const DialogTemplate dialog = BuildAboutBox();
  return dialog;
}
const DialogTemplate& MainWindowTemplate() {
  static const DialogTemplate dialog = BuildMainWindow();
  return dialog;
}
const DialogTemplate& TextBoxTemplate() {
  static const DialogTemplate dialog = BuildTextBox();
  return dialog;
}
const DialogTemplate& EditClansTemplate() {
  static const DialogTemplate dialog = BuildEditClans();
  return dialog;
}
const DialogTemplate& YesOrNoTemplate() {
  static const DialogTemplate dialog = BuildYesOrNo();
  return dialog;
}
const DialogTemplate& SplashTemplate() {
  static const DialogTemplate dialog = BuildSplash();
  return dialog;
}

// Only the About menu string is known; every other id gives an empty string, so a caller cannot
// tell an unknown id from an empty string.
std::string StringResource(int id) {
  if (id == main_ids::kAboutMenuString) return "&About Rostermill...";
  return std::string();
}

// The braced list calls all six accessors before the search starts, so every template is built on
// the first call. Ids are compared in list order and the first match wins; null comes back when
// none matches.
const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate* dialog : {&AboutBoxTemplate(), &MainWindowTemplate(), &TextBoxTemplate(),
                                       &EditClansTemplate(), &YesOrNoTemplate(), &SplashTemplate()})
    if (dialog->id == id) return dialog;
  return nullptr;
}

}  // namespace rm
