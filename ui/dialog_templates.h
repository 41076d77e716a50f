// The dialog templates of Rostermill, written once for every backend: the about
// box, the main window, the text box, the Edit Clans dialog, the yes/no question
// and the splash screen, with the ids of the controls that code addresses.
#ifndef ROSTERMILL_UI_DIALOG_TEMPLATES_H_
#define ROSTERMILL_UI_DIALOG_TEMPLATES_H_

#include <string>

#include "platform/dialog/dialog_template.h"

namespace rm {

// Template ids.
inline constexpr int kAboutBoxTemplate = 100;
inline constexpr int kMainWindowTemplate = 102;
inline constexpr int kTextBoxTemplate = 130;
inline constexpr int kEditClansTemplate = 131;
inline constexpr int kYesOrNoTemplate = 132;
inline constexpr int kSplashTemplate = 133;

// Resources the templates show.
inline constexpr int kAppIconResource = 128;
inline constexpr int kSplashBitmapResource = 135;
inline constexpr int kRightArrowBitmapResource = 140;
inline constexpr int kLeftArrowBitmapResource = 141;
inline constexpr int kUpArrowBitmapResource = 142;

// Controls of the main window (template 102).
namespace main_ids {
inline constexpr int kClanCombo = 1000;
inline constexpr int kPlayerList = 1002;
inline constexpr int kMembersList = 1003;
inline constexpr int kAwaitingList = 1004;
inline constexpr int kEditClans = 1005;
inline constexpr int kAddToClan = 1006;
inline constexpr int kRemoveFromClan = 1007;
inline constexpr int kValidateSelected = 1008;
inline constexpr int kScanServer = 1011;
inline constexpr int kStatusLine = 1012;
inline constexpr int kViewPlayerInfo = 1013;
inline constexpr int kRefreshList = 1014;
inline constexpr int kHiddenT = 1015;
inline constexpr int kUpdatePlayers = 1016;
inline constexpr int kAddAll = 1027;
inline constexpr int kBankCrc = 1028;
inline constexpr int kAutoValidate = 1030;
inline constexpr int kStartAutomaticMode = 1031;
inline constexpr int kExitAutomaticMode = 1032;
inline constexpr int kBankCrcLabel = 1033;
// The system-menu command of the about box, and its string-table entry.
inline constexpr int kAboutCommand = 16;
inline constexpr int kAboutMenuString = 101;
}  // namespace main_ids

// Controls of the Edit Clans dialog (template 131).
namespace edit_clans_ids {
inline constexpr int kTag = 1014;
inline constexpr int kFactionsList = 1015;
inline constexpr int kClanCombo = 1016;
inline constexpr int kFactionRepTrack = 1017;
inline constexpr int kAllRepsTrack = 1018;
inline constexpr int kRepText = 1019;
inline constexpr int kAddClan = 1021;
inline constexpr int kRemoveClan = 1022;
inline constexpr int kMainFactionText = 1023;
inline constexpr int kMainFactionCombo = 1024;
inline constexpr int kUpdateInfo = 1025;
inline constexpr int kNewName = 1026;
inline constexpr int kNewTag = 1027;
inline constexpr int kCloneClan = 1028;
inline constexpr int kAdminFlag = 1029;
inline constexpr int kFreelancerFlag = 1030;
inline constexpr int kBankFlag = 1031;
}  // namespace edit_clans_ids

// Control of the text box (template 130).
namespace text_box_ids {
inline constexpr int kText = 1013;
}  // namespace text_box_ids

const DialogTemplate& AboutBoxTemplate();
const DialogTemplate& MainWindowTemplate();
const DialogTemplate& TextBoxTemplate();
const DialogTemplate& EditClansTemplate();
const DialogTemplate& YesOrNoTemplate();
const DialogTemplate& SplashTemplate();

// The string-table entry with that id; empty when there is none.
std::string StringResource(int id);

// The template with that id, or null.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace rm

#endif  // ROSTERMILL_UI_DIALOG_TEMPLATES_H_
