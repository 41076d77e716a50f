/*
 * Checks the dialog templates as data: each template keeps its controls inside the dialog, gives
 * no two non-static controls the same id, and lets no two visible controls overlap, and the main
 * window, Edit Clans and the small dialogs carry the ids, kinds, texts, positions and flags their
 * tables list. Tests read templates through their accessor functions and find controls by id with
 * Find, so a control's place in the list matters only where a test indexes controls[0].
 */
#include "ui/dialog_templates.h"

#include <gtest/gtest.h>

#include <set>

namespace rm {
namespace {

using K = ControlKind;

// The six templates checked for bounds and overlap; FindDialogTemplate must hand back these same
// objects, compared by address.
const std::vector<const DialogTemplate*> kAll = {&AboutBoxTemplate(), &MainWindowTemplate(), &TextBoxTemplate(),
                                                 &EditClansTemplate(), &YesOrNoTemplate(), &SplashTemplate()};

// The part of a control that is always drawn: a combo box's height in a template
// includes its dropped-down list.
int DrawnHeight(const ControlTemplate& c) {
  // Example: the main window's combo 1000 at y 15 is 290 high in its template but counts as 12
  // here, ending at 27, so list box 1003 below it at y 40 is not taken as overlapping.
  return (c.kind == K::kComboDropDown || c.kind == K::kComboDropList) ? 12 : c.height;
}

// Runs over all six templates; SCOPED_TRACE tags each failure with the dialog's id.
TEST(DialogTemplatesTest, ControlsLieInsideTheirDialogAndDoNotOverlap) {
  for (const DialogTemplate* dialog : kAll) {
    SCOPED_TRACE(dialog->id);
    EXPECT_EQ(FindDialogTemplate(dialog->id), dialog);
    std::set<int> ids;
    for (const ControlTemplate& c : dialog->controls) {
      EXPECT_GE(c.x, 0);
      EXPECT_GE(c.y, 0);
      EXPECT_LE(c.x + c.width, dialog->width) << c.id << " " << c.text;
      EXPECT_LE(c.y + c.height, dialog->height) << c.id << " " << c.text;
      // Static labels may share kIdStatic; every other id must be unique within its dialog.
      if (c.id != kIdStatic) {
        EXPECT_TRUE(ids.insert(c.id).second) << "id " << c.id << " twice";
      }
    }
    for (size_t i = 0; i < dialog->controls.size(); ++i) {
      for (size_t j = i + 1; j < dialog->controls.size(); ++j) {
        const ControlTemplate& a = dialog->controls[i];
        const ControlTemplate& b = dialog->controls[j];
        // Pairs with a group box or a hidden control are skipped: a group box surrounds the
        // controls placed inside it.
        if (a.kind == K::kGroupBox || b.kind == K::kGroupBox || a.Has(ctl::kHidden) || b.Has(ctl::kHidden)) continue;
        // Two rectangles are apart when one ends at or before the other begins on either axis;
        // list box 1002 ends at x 255 and picture button 1007 starts at 260, so that pair passes.
        const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + DrawnHeight(a) <= b.y ||
                           b.y + DrawnHeight(b) <= a.y;
        EXPECT_TRUE(apart) << "'" << a.text << "' (" << a.id << ") overlaps '" << b.text << "' (" << b.id << ")";
      }
    }
  }
  // An id with no template gives nullptr.
  EXPECT_EQ(FindDialogTemplate(999), nullptr);
}

TEST(DialogTemplatesTest, MainWindowHasTheControlsOfItsTable) {
  const DialogTemplate& t = MainWindowTemplate();
  EXPECT_EQ(t.caption, "Rostermill");
  EXPECT_EQ(t.font_name, "MS Sans Serif");
  EXPECT_EQ(t.font_size, 8);
  EXPECT_EQ(t.width, 541);
  EXPECT_EQ(t.height, 454);
  EXPECT_TRUE(t.flags & dlg::kSystemMenu);
  struct Row {
    int id;
    K kind;
    const char* text;
    int x, y, w, h;
    uint32_t flags;
  } rows[] = {
      {1002, K::kListBox, "", 5, 15, 250, 365, ctl::kSorted | ctl::kVScroll},
      {1000, K::kComboDropDown, "", 280, 15, 255, 290, 0},
      {1003, K::kListBox, "", 280, 40, 255, 190, ctl::kSorted},
      {1004, K::kListBox, "", 280, 255, 255, 125, ctl::kSorted},
      {1007, K::kPictureButton, "", 260, 45, 17, 16, 0},
      {1006, K::kPictureButton, "", 260, 215, 17, 16, 0},
      {1008, K::kPictureButton, "", 360, 235, 17, 16, 0},
      {1027, K::kPushButton, "Add All", 400, 235, 135, 14, 0},
      {1011, K::kPushButton, "Scan Player List On Server", 5, 385, 95, 15, 0},
      {1005, K::kPushButton, "Edit Clans", 105, 385, 80, 14, 0},
      {1016, K::kPushButton, "Update Players", 190, 385, 65, 14, 0},
      {1031, K::kPushButton, "Start Automatic Mode", 280, 385, 75, 14, 0},
      {1032, K::kPushButton, "Exit Automatic Mode", 360, 385, 75, 14, 0},
      {1, K::kPushButton, "Exit", 453, 385, 82, 14, ctl::kDefault},
      {1013, K::kPushButton, "View Player Information", 7, 405, 248, 14, 0},
      {1030, K::kCheckBox, "Auto-validate", 280, 405, 57, 10, 0},
      {1014, K::kPushButton, "Refresh List", 337, 402, 59, 14, 0},
      {1028, K::kEdit, "", 464, 403, 70, 15, ctl::kNumber | ctl::kHidden},
      {1012, K::kEdit, "", 5, 435, 530, 12, ctl::kReadOnly | ctl::kCentred},
      {1015, K::kPushButton, "T", 525, 0, 15, 10, ctl::kHidden},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const ControlTemplate* c = t.Find(row.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, row.kind);
    EXPECT_EQ(c->text, row.text);
    EXPECT_EQ(c->x, row.x);
    EXPECT_EQ(c->y, row.y);
    EXPECT_EQ(c->width, row.w);
    EXPECT_EQ(c->height, row.h);
    // Only the listed flags must be set; others may be set too, and a row with 0 checks nothing,
    // which is why an absent flag such as kSorted on combo 1000 is asserted separately below.
    EXPECT_EQ(c->flags & row.flags, row.flags);
  }
  EXPECT_FALSE(t.Find(1000)->Has(ctl::kSorted));
  EXPECT_TRUE(t.Find(main_ids::kBankCrcLabel)->Has(ctl::kHidden));
  // Static labels have no unique id, so they are found by their text.
  std::set<std::string> labels;
  for (const ControlTemplate& c : t.controls)
    if (c.kind == K::kStatic) labels.insert(c.text);
  for (const char* label : {"Freelancer Server Player's List", "Current Clan", "Clan Members", "Awaiting Validation"})
    EXPECT_TRUE(labels.count(label)) << label;
}

TEST(DialogTemplatesTest, EditClansHasEveryControlOfItsTable) {
  const DialogTemplate& t = EditClansTemplate();
  EXPECT_EQ(t.caption, "Edit Clans");
  EXPECT_EQ(t.font_name, "MS Sans Serif");
  struct Row {
    int id;
    K kind;
    const char* text;
    uint32_t flags;
  } rows[] = {
      {1016, K::kComboDropDown, "", 0},      {1014, K::kEdit, "", 0},
      {1024, K::kComboDropList, "", 0},      {1023, K::kEdit, "", ctl::kReadOnly | ctl::kCentred},
      {1021, K::kPushButton, "Add Clan", 0}, {1022, K::kPushButton, "Remove Clan", 0},
      {1025, K::kPushButton, "Update Info", 0}, {1028, K::kPushButton, "Clone Clan", 0},
      {1026, K::kEdit, "", 0},               {1027, K::kEdit, "", 0},
      {1015, K::kListBox, "", ctl::kSorted | ctl::kNotify},
      {1017, K::kTrackBar, "", ctl::kTicks}, {1019, K::kEdit, "", ctl::kReadOnly},
      {1018, K::kTrackBar, "", ctl::kTicks}, {1029, K::kCheckBox, "Admin", ctl::kHidden},
      {1031, K::kCheckBox, "Bank", ctl::kHidden}, {1030, K::kCheckBox, "Freelancer", ctl::kHidden},
      {1, K::kPushButton, "Done", ctl::kDefault},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    const ControlTemplate* c = t.Find(row.id);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, row.kind);
    EXPECT_EQ(c->text, row.text);
    EXPECT_EQ(c->flags & row.flags, row.flags);
  }
  EXPECT_FALSE(t.Find(1016)->Has(ctl::kSorted));
  EXPECT_FALSE(t.Find(1024)->Has(ctl::kSorted));
  EXPECT_EQ(t.Find(1017)->range_max, 100);
  // Every control's text is gathered, labels included, so a listed text may sit on any kind of
  // control.
  std::set<std::string> texts;
  for (const ControlTemplate& c : t.controls) texts.insert(c.text);
  for (const char* text : {"Current Clan", "New Clan", "Factions", "Faction Reputation", "Name",
                           "Prefix Tag (Used for player scanning)", "Main Faction", "Prefix Tag", "Set Faction Rep",
                           "Set All Reps"})
    EXPECT_TRUE(texts.count(text)) << text;
}

TEST(DialogTemplatesTest, SmallDialogsAsTheirTablesSay) {
  const DialogTemplate& yes_no = YesOrNoTemplate();
  EXPECT_EQ(yes_no.caption, "");
  EXPECT_EQ(yes_no.font_name, "Times New Roman");
  EXPECT_EQ(yes_no.font_size, 16);
  EXPECT_EQ(yes_no.width, 133);
  EXPECT_EQ(yes_no.height, 34);
  EXPECT_EQ(yes_no.Find(kIdOk)->text, "Yes");
  // "Yes" (kIdOk) is not the default button; "No" (kIdCancel) is.
  EXPECT_FALSE(yes_no.Find(kIdOk)->Has(ctl::kDefault));
  EXPECT_EQ(yes_no.Find(kIdCancel)->text, "No");
  EXPECT_TRUE(yes_no.Find(kIdCancel)->Has(ctl::kDefault));
  // The question must be the first control, since the test reads it by position.
  EXPECT_EQ(yes_no.controls[0].text, "Are you sure you want to do that?");

  const DialogTemplate& box = TextBoxTemplate();
  EXPECT_EQ(box.width, 451);
  EXPECT_EQ(box.height, 393);
  const uint32_t edit_flags = ctl::kMultiLine | ctl::kReadOnly | ctl::kBorder | ctl::kVScroll | ctl::kHScroll;
  EXPECT_EQ(box.Find(text_box_ids::kText)->flags & edit_flags, edit_flags);
  EXPECT_EQ(box.Find(kIdOk)->text, "OK");

  const DialogTemplate& splash = SplashTemplate();
  EXPECT_EQ(splash.width, 225);
  EXPECT_EQ(splash.height, 235);
  EXPECT_EQ(splash.controls[0].image, kSplashBitmapResource);
  const ControlTemplate* go_on = splash.Find(kIdOk);
  EXPECT_EQ(go_on->text, "Continue");
  // Equal margins: a button at x = m must be 225 - 2m wide to end m short of the right edge.
  EXPECT_EQ(go_on->width, splash.width - 2 * go_on->x) << "across the width of the dialog";
  bool reminder = false;
  for (const ControlTemplate& c : splash.controls)
    reminder |= c.text == "*** Remember to backup your player files at least once a week ***";
  EXPECT_TRUE(reminder);

  // String resources are checked here too: the About menu entry, and empty text expected for id
  // 102.
  EXPECT_EQ(StringResource(main_ids::kAboutMenuString), "&About Rostermill...");
  EXPECT_EQ(StringResource(102), "");
  // The About box is found by id 100 and must at least have an OK button.
  EXPECT_EQ(AboutBoxTemplate().id, 100);
  EXPECT_NE(AboutBoxTemplate().Find(kIdOk), nullptr);
}

}  // namespace
}  // namespace rm
