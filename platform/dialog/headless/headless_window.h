// HeadlessWindow: an open dialog window whose controls live in memory, built from
// the dialog's template. It does what the Windows controls do where the dialogs
// rely on it; tests read it through HeadlessDialog.
#ifndef ROSTERMILL_PLATFORM_DIALOG_HEADLESS_HEADLESS_WINDOW_H_
#define ROSTERMILL_PLATFORM_DIALOG_HEADLESS_HEADLESS_WINDOW_H_

#include <string>
#include <utility>
#include <vector>

#include "platform/dialog/dialog_backend.h"
#include "platform/dialog/dialog_template.h"

namespace rm {

struct HeadlessControl {
  ControlTemplate definition;
  std::string text;                  // caption or edit text (a drop-down list's text is its entry)
  std::vector<std::string> entries;  // list and combo boxes
  int selected = -1;
  bool checked = false;
  int position = 0;  // track bars, inside [range_min, range_max]
  int range_min = 0, range_max = 0;
  bool visible = true;
  bool enabled = true;
  int redraws = 0;   // RedrawControlNow calls

  bool HasEntries() const;
};

class HeadlessWindow : public DialogWindow {
 public:
  explicit HeadlessWindow(const DialogTemplate& dialog_template);

  // The control with that id, or null.
  HeadlessControl* Find(int id);
  const HeadlessControl* Find(int id) const;

  // --- DialogWindow ---
  void SetCaption(const std::string& text) override { caption_ = text; }
  std::string Caption() override { return caption_; }
  void SetControlText(int id, const std::string& text) override;
  std::string ControlText(int id) override;
  int EntryCount(int id) override;
  std::string EntryText(int id, int index) override;
  int InsertEntry(int id, int index, const std::string& text) override;
  bool DeleteEntry(int id, int index) override;
  void ClearEntries(int id) override;
  int SelectedEntry(int id) override;
  void SetSelectedEntry(int id, int index) override;
  bool IsChecked(int id) override;
  void SetChecked(int id, bool checked) override;
  void SetTrackRange(int id, int min, int max) override;
  int TrackPosition(int id) override;
  void SetTrackPosition(int id, int position) override;
  void ShowControl(int id, bool visible) override;
  bool IsControlVisible(int id) override;
  void EnableControl(int id, bool enabled) override;
  bool IsControlEnabled(int id) override;
  bool AppendSystemMenuItem(int command, const std::string& text) override;
  void SetIcon(int resource) override { icon_ = resource; }
  bool IsMinimised() override { return minimised_; }
  void DrawIconCentred(int resource) override { drawn_icons_.push_back(resource); }
  void Invalidate() override { invalidated_ = true; }
  void RedrawControlNow(int id) override;
  void EndModal(int result) override;

  // --- state that tests and the driver read or set ---
  const std::vector<std::pair<int, std::string>>& system_menu() const { return system_menu_; }
  bool has_system_menu() const { return has_system_menu_; }
  int icon() const { return icon_; }
  // The icons drawn by DrawIconCentred, in order.
  const std::vector<int>& drawn_icons() const { return drawn_icons_; }
  void set_minimised(bool minimised) { minimised_ = minimised; }
  bool invalidated() const { return invalidated_; }
  void clear_invalidated() { invalidated_ = false; }
  bool ended() const { return ended_; }
  int result() const { return result_; }

 private:
  HeadlessControl* FindWithEntries(int id);

  std::vector<HeadlessControl> controls_;
  std::string caption_;
  bool has_system_menu_;
  std::vector<std::pair<int, std::string>> system_menu_;
  int icon_ = 0;
  std::vector<int> drawn_icons_;
  bool minimised_ = false;
  bool invalidated_ = false;
  bool ended_ = false;
  int result_ = -1;
};

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_HEADLESS_HEADLESS_WINDOW_H_
