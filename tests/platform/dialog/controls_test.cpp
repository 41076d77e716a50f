// The control wrappers and the headless controls, driven as a user would.
#include <gtest/gtest.h>

#include "test_dialog.h"

namespace rm::test {
namespace {

using Strings = std::vector<std::string>;

// The sorted list places "[SE]Bob" first and compares letters without case; the plain list keeps
// the order the strings were added in.
TEST_F(DialogLayerTest, SortedListBoxKeepsListOrderUnsortedKeepsArrival) {
  auto open = backend_.Open(dialog_);
  for (const char* text : {"delta", "Bravo", "alpha", "Charlie", "[SE]Bob"}) {
    dialog_.GetListBox(kSortedList).AddString(text);
    dialog_.GetListBox(kPlainList).AddString(text);
  }
  EXPECT_EQ(open->Entries(kSortedList), (Strings{"[SE]Bob", "alpha", "Bravo", "Charlie", "delta"}));
  EXPECT_EQ(open->Entries(kPlainList), (Strings{"delta", "Bravo", "alpha", "Charlie", "[SE]Bob"}));
  ListBox list = dialog_.GetListBox(kSortedList);
  EXPECT_EQ(list.GetCount(), 5);
  // FindStringExact matches case: "Charlie" is at index 3, and "charlie" is not found.
  EXPECT_EQ(list.FindStringExact("Charlie"), 3);
  EXPECT_EQ(list.FindStringExact("charlie"), -1);
  // An index past the end gives empty text rather than failing.
  EXPECT_EQ(list.GetEntryText(9), "");
  list.SetCurSel(3);
  // Deleting index 1, which is below the selection at 3, moves the selection down to 2.
  EXPECT_TRUE(list.DeleteString(1));
  EXPECT_EQ(list.GetCurSel(), 2) << "the selection moves with its entry";
  // An index past the end clears the selection to -1 instead of keeping the old one.
  list.SetCurSel(42);
  EXPECT_EQ(list.GetCurSel(), -1);
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
}

// Only kSortedList has ctl::kNotify; selecting in kPlainList logs nothing.
TEST_F(DialogLayerTest, ListBoxTellsItsDialogOnlyWhenItNotifies) {
  auto open = backend_.Open(dialog_);
  dialog_.GetListBox(kSortedList).AddString("a");
  dialog_.GetListBox(kPlainList).AddString("a");
  dialog_.log.clear();
  ASSERT_TRUE(open->Select(kPlainList, 0));
  EXPECT_EQ(open->Selected(kPlainList), 0);
  EXPECT_TRUE(dialog_.log.empty());
  ASSERT_TRUE(open->Select(kSortedList, 0));
  ASSERT_TRUE(open->DoubleClick(kSortedList, 0));
  // Code 1 is logged for each selection, and the double click logs a selection (1) before its own
  // code 3.
  EXPECT_EQ(dialog_.log, (Strings{"command 16 1", "command 16 1", "command 16 3"}));
  EXPECT_FALSE(open->Select(kSortedList, 1)) << "no such entry";
  EXPECT_FALSE(open->DoubleClick(kPlainList, 0)) << "a list that does not notify";
}

TEST_F(DialogLayerTest, ComboSelectionHandlerSeesTheOldEditText) {
  auto open = backend_.Open(dialog_);
  ComboBox combo = dialog_.GetComboBox(kCombo);
  combo.AddString("First");
  combo.AddString("Second");
  combo.SetCurSel(0);
  EXPECT_EQ(open->Text(kCombo), "First") << "selecting by program shows the entry";
  ASSERT_TRUE(open->Type(kCombo, "First renamed"));
  // Typing into the edit field clears the current selection.
  EXPECT_EQ(combo.GetCurSel(), -1) << "typing leaves no entry chosen, as in a Windows combo box";
  dialog_.log.clear();
  ASSERT_TRUE(open->Select(kCombo, 1));
  // The handler runs before the edit field is updated: it reads the typed text while the selection
  // is already 1.
  EXPECT_EQ(dialog_.log, (Strings{"command 18 1 text=First renamed sel=1"}));
  EXPECT_EQ(open->Text(kCombo), "Second");
  combo.SetCurSel(-1);
  // Clearing the selection also clears the edit text.
  EXPECT_EQ(open->Text(kCombo), "");
  combo.SetText("free text");
  combo.ResetContent();
  EXPECT_EQ(open->Text(kCombo), "") << "emptying the list empties the edit field";
}

// In a drop-down list, SetText selects the entry that matches exactly, case included; a near miss
// clears both the selection and the text.
TEST_F(DialogLayerTest, DropListTextIsItsSelection) {
  auto open = backend_.Open(dialog_);
  ComboBox drop = dialog_.GetComboBox(kDropList);
  drop.AddString("One");
  drop.AddString("Two");
  drop.SetText("Two");
  EXPECT_EQ(drop.GetCurSel(), 1);
  EXPECT_EQ(drop.GetText(), "Two");
  drop.SetText("two");
  EXPECT_EQ(drop.GetCurSel(), -1) << "only an exact entry is selected";
  EXPECT_EQ(drop.GetText(), "");
  EXPECT_FALSE(open->Type(kDropList, "One")) << "a drop-down list has no edit field";
  // A user can only pick an entry by its text.
  ASSERT_TRUE(open->SelectText(kDropList, "One"));
  EXPECT_EQ(open->Text(kDropList), "One");
}

TEST_F(DialogLayerTest, UserActionsNeedAVisibleEnabledControlOfTheRightKind) {
  auto open = backend_.Open(dialog_);
  dialog_.log.clear();
  // Each failed action must leave the log empty, as checked below.
  EXPECT_FALSE(open->Click(kSecret)) << "hidden";
  EXPECT_FALSE(open->Type(kShown, "x")) << "read-only";
  EXPECT_FALSE(open->Click(kName)) << "an edit is not a button";
  EXPECT_FALSE(open->Click(999)) << "no such control";
  // kGo is a push button, so releasing a track bar on it is refused.
  EXPECT_FALSE(open->ReleaseTrackBar(kGo, 3));
  EXPECT_TRUE(dialog_.log.empty());
  // A program can still send the command of a hidden control.
  EXPECT_TRUE(open->Command(kSecret, CommandCode::kClicked));
  EXPECT_EQ(dialog_.log, (Strings{"command 11 0"}));
  // Disabling blocks the click, and showing the hidden button makes it clickable.
  dialog_.GetButton(kGo).Enable(false);
  EXPECT_FALSE(open->Click(kGo));
  dialog_.GetButton(kSecret).Show(true);
  EXPECT_TRUE(open->Click(kSecret));
  EXPECT_TRUE(open->Click(kArrow)) << "a picture button is a button";
}

TEST_F(DialogLayerTest, CheckBoxTicksItselfThenTellsItsDialog) {
  auto open = backend_.Open(dialog_);
  // The tick is set before the command reaches the dialog; the second click clears it.
  ASSERT_TRUE(open->Click(kTick));
  EXPECT_TRUE(open->Checked(kTick));
  EXPECT_EQ(dialog_.log.back(), "command 12 0");
  ASSERT_TRUE(open->Click(kTick));
  EXPECT_FALSE(dialog_.GetCheckBox(kTick).GetCheck());
}

TEST_F(DialogLayerTest, TrackBarReleaseKeepsInsideItsRange) {
  auto open = backend_.Open(dialog_);
  // The 0..100 range is set in OnInitDialog: 150 is clamped to 100 and -5 to 0, and the
  // notification reports the clamped position.
  ASSERT_TRUE(open->ReleaseTrackBar(kTrack, 150));
  EXPECT_EQ(dialog_.log.back(), "notify 20 at 100");
  ASSERT_TRUE(open->ReleaseTrackBar(kTrack, -5));
  EXPECT_EQ(dialog_.log.back(), "notify 20 at 0");
  dialog_.GetTrackBar(kTrack).SetPos(75);
  EXPECT_EQ(open->Position(kTrack), 75);
}

TEST_F(DialogLayerTest, WrappersOfAClosedDialogDoNothing) {
  // The wrappers are taken before any Open, so every call returns its empty value: -1, 0 or false.
  ListBox list = dialog_.GetListBox(kSortedList);
  EXPECT_EQ(list.AddString("x"), -1);
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetCurSel(), -1);
  EXPECT_EQ(dialog_.GetTrackBar(kTrack).GetPos(), 0);
  EXPECT_FALSE(dialog_.GetCheckBox(kTick).GetCheck());
}

}  // namespace
}  // namespace rm::test
