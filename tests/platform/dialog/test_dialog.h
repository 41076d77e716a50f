// A dialog with one control of every kind, recording what reaches its hooks, and
// a fixture that runs it on the headless backend.
#ifndef ROSTERMILL_TESTS_PLATFORM_DIALOG_TEST_DIALOG_H_
#define ROSTERMILL_TESTS_PLATFORM_DIALOG_TEST_DIALOG_H_

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/dialog/dialog.h"
#include "platform/dialog/headless/headless_backend.h"
#include "platform/fault_injecting_env.h"
#include "tests/support/test_env.h"
#include "platform/env.h"

namespace rm::test {

// Control ids of the test template; kIdStatic, kIdOk and kIdCancel come from the dialog layer.
enum : int {
  kGo = 10, kSecret = 11, kTick = 12, kName = 13, kShown = 14, kNumber = 15,
  kSortedList = 16, kPlainList = 17, kCombo = 18, kDropList = 19, kTrack = 20, kArrow = 21,
};

// Every control gets the same 50 by 12 size and no position.
inline ControlTemplate Control(int id, ControlKind kind, const char* text, uint32_t flags = 0) {
  ControlTemplate control;
  control.id = id;
  control.kind = kind;
  control.text = text;
  control.flags = flags;
  control.width = 50;
  control.height = 12;
  return control;
}

// Builds one control of each kind, with flags for hidden, read-only, number, sorted/notify and
// ticks; default_button gives ctl::kDefault to OK or Cancel, and any other value gives it to
// neither.
inline DialogTemplate MakeTestTemplate(int id, uint32_t dialog_flags, int default_button) {
  DialogTemplate dialog;
  dialog.id = id;
  dialog.caption = "Test";
  dialog.font_name = "MS Sans Serif";
  dialog.width = 200;
  dialog.height = 100;
  dialog.flags = dialog_flags;
  using K = ControlKind;
  dialog.controls = {
      Control(kIdStatic, K::kStatic, "Label"),
      Control(kGo, K::kPushButton, "Go"),
      Control(kSecret, K::kPushButton, "Secret", ctl::kHidden),
      Control(kTick, K::kCheckBox, "Tick"),
      Control(kName, K::kEdit, "initial"),
      Control(kShown, K::kEdit, "", ctl::kReadOnly),
      Control(kNumber, K::kEdit, "", ctl::kNumber),
      Control(kSortedList, K::kListBox, "", ctl::kSorted | ctl::kNotify),
      Control(kPlainList, K::kListBox, ""),
      Control(kCombo, K::kComboDropDown, ""),
      Control(kDropList, K::kComboDropList, ""),
      Control(kTrack, K::kTrackBar, "", ctl::kTicks),
      Control(kArrow, K::kPictureButton, "", 0),
      Control(kIdOk, K::kPushButton, "OK", default_button == kIdOk ? ctl::kDefault : 0),
      Control(kIdCancel, K::kPushButton, "Cancel", default_button == kIdCancel ? ctl::kDefault : 0),
  };
  return dialog;
}

inline const DialogTemplate& TestTemplate() {
  // Built once on first use: id 900 with a caption and a system menu, and OK as the default.
  static const DialogTemplate dialog = MakeTestTemplate(900, dlg::kCaption | dlg::kSystemMenu, kIdOk);
  return dialog;
}

// Logs what reaches each hook as a string the tests compare, and its using declarations make
// protected Dialog members callable from tests.
class TestDialog : public Dialog {
 public:
  explicit TestDialog(DialogBackend& backend, const DialogTemplate& t = TestTemplate()) : Dialog(backend, t) {}

  std::vector<std::string> log;
  // Bound members.
  std::string name;
  int tick = 0;
  // Starts at 7 so tests can tell whether an OK wrote the number.
  uint32_t number = 7;
  int track = 0;
  int sorted_selection = -1;
  // Run by a click on kGo, inside the handler.
  std::function<void(TestDialog&)> on_go;
  std::function<void(TestDialog&)> on_init;

  using Dialog::AppendSystemMenuItem;
  using Dialog::EndDialog;
  using Dialog::GetButton;
  using Dialog::GetCheckBox;
  using Dialog::GetComboBox;
  using Dialog::GetListBox;
  using Dialog::GetTrackBar;
  using Dialog::Invalidate;
  using Dialog::SetIcon;
  using Dialog::PumpOneMessage;
  using Dialog::ShowFileDialog;
  using Dialog::ShowMessage;
  using Dialog::UpdateData;

 protected:
  void OnInitDialog() override {
    log.push_back("init");
    // The 0..100 range set here is the one TrackBarReleaseKeepsInsideItsRange clamps to; on_init
    // runs last, after the base initialisation.
    GetTrackBar(kTrack).SetRange(0, 100);
    Dialog::OnInitDialog();
    if (on_init) on_init(*this);
  }
  void DoDataExchange(DataExchange& dx) override {
    // Order matters: when a binding fails on OK, the ones before it have been read and the ones
    // after it have not.
    dx.Text(kName, name);
    dx.Check(kTick, tick);
    dx.UInt(kNumber, number);
    dx.TrackPosition(kTrack, track);
    dx.Selection(kSortedList, sorted_selection);
  }
  bool OnCommand(int id, CommandCode code) override {
    // Entries read "command <id> <code>"; for a combo selection change, the edit text and
    // selection seen at that moment are added.
    std::string entry = "command " + std::to_string(id) + " " + std::to_string(static_cast<int>(code));
    if (id == kCombo && code == CommandCode::kSelectionChanged)
      entry += " text=" + GetComboBox(kCombo).GetText() + " sel=" + std::to_string(GetComboBox(kCombo).GetCurSel());
    log.push_back(entry);
    return Dialog::OnCommand(id, code);
  }
  bool OnButtonClicked(int id) override {
    // A kGo click with on_go set is handled here and never reaches the base handler.
    if (id == kGo && on_go) {
      on_go(*this);
      return true;
    }
    return Dialog::OnButtonClicked(id);
  }
  bool OnNotify(int id, NotifyCode) override {
    // Every notification is logged with the position of the track bar that has the notifying id.
    log.push_back("notify " + std::to_string(id) + " at " + std::to_string(GetTrackBar(id).GetPos()));
    return true;
  }
  void OnPaint() override {
    log.push_back("paint");
    if (IsMinimised()) DrawIconCentred(128);
  }
  bool OnSysCommand(int command) override {
    log.push_back("sys " + std::to_string(command));
    // Only command 16 is reported as handled.
    return command == 16;
  }
  void OnDestroy() override { log.push_back("destroy"); }
};

class DialogLayerTest : public ::testing::Test {
 protected:
  TestEnv env_;
  // Members are built in order, so the env exists before the backend that uses it, and the backend
  // before the dialog.
  HeadlessBackend backend_{env_};
  TestDialog dialog_{backend_};
};

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_PLATFORM_DIALOG_TEST_DIALOG_H_
