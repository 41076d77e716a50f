/*
 * Runs the Edit Clans dialog. OnCommand, OnButtonClicked and OnNotify route each control event to
 * one handler. Most handlers first read the controls into the m_ members with UpdateData(true),
 * then write the change straight into the RosterStore, then show the members again with
 * UpdateData(false). State tracks the edited clan, the last picked faction and the main faction's
 * index, and EditingAClan guards most reads through EditClanIndex. The faction lists are filled on
 * the first paint, not in OnInitDialog, and Refresh reloads the clan combo, main faction and flags
 * after most edits.
 */
#include "ui/dlg_edit_clans.h"

#include <utility>

#include "operations/clan_edits.h"
#include "streams/flag_bits.h"
#include "streams/text_numbers.h"
#include "ui/dialog_templates.h"
#include "ui/reputation_scale.h"

namespace rm {

namespace ids = edit_clans_ids;

namespace {

// RepToTrackPosition(0.0f) gives trunc((0 + 1) * 50) = 50; Refresh uses this to reset the all-reps
// bar.
const int kNeutralPosition = 50;  // the position of reputation 0.0

}  // namespace

// Only references to store and helpers are kept, so both must outlive the dialog; an empty
// ask_yes_no makes SetAllReps do nothing.
DLG_Edit_Clans::DLG_Edit_Clans(DialogBackend& backend, RosterStore& store, const QUIL_HelperFuncs& helpers,
                               AskYesNoFunction ask_yes_no)
    : Dialog(backend, EditClansTemplate()), store_(store), helpers_(helpers), ask_yes_no_(std::move(ask_yes_no)) {}

// UpdateData(true) copies controls into these members and UpdateData(false) copies them back. The
// clan name is not exchanged here: handlers read it from the combo with GetText.
void DLG_Edit_Clans::DoDataExchange(DataExchange& exchange) {
  exchange.Text(ids::kTag, m_ClanTag);
  exchange.Text(ids::kRepText, m_RepText);
  exchange.Text(ids::kMainFactionText, m_MainFactionText);
  exchange.Text(ids::kNewName, m_NewClanName);
  exchange.Text(ids::kNewTag, m_NewClanTag);
  exchange.Check(ids::kAdminFlag, m_Admin);
  exchange.Check(ids::kBankFlag, m_Bank);
  exchange.Check(ids::kFreelancerFlag, m_Freelancer);
}

// A negative index fails the first test, so the unsigned cast never sees one; with NumClans 0 no
// index passes.
bool DLG_Edit_Clans::EditingAClan() const {
  return state_.EditClanIndex >= 0 && static_cast<uint32_t>(state_.EditClanIndex) < store_.NumClans;
}

// Callers check the clan; faction is EditFactionIndex, which stays 0 until a faction is picked.
std::string DLG_Edit_Clans::RepText(int clan, int faction) const {
  return FormatFixed6(store_.ClanRep[clan][faction]);
}

// The combo is rebuilt from scratch each time, so a rename shows at once; with no clan edited,
// nothing is selected and the tag is cleared.
void DLG_Edit_Clans::FillClanCombo() {
  ComboBox clans = GetComboBox(ids::kClanCombo);
  clans.ResetContent();
  for (uint32_t c = 0; c < store_.NumClans; ++c) clans.AddString(store_.ClanName[c]);
  if (!EditingAClan()) {
    m_ClanTag.clear();
    return;
  }
  clans.SetCurSel(state_.EditClanIndex);
  clans.SetText(store_.ClanName[state_.EditClanIndex]);
  m_ClanTag = store_.ClanTag[state_.EditClanIndex];
}

// NotFound, or any index past the table, selects -1, which leaves the combo with no selection.
void DLG_Edit_Clans::FillMainFactionCombo(uint32_t faction) {
  ComboBox factions = GetComboBox(ids::kMainFactionCombo);
  factions.ResetContent();
  for (uint32_t f = 0; f < store_.NumFactions; ++f) factions.AddString(store_.FactionName[f]);
  factions.SetCurSel(faction < store_.NumFactions ? static_cast<int>(faction) : -1);
}

void DLG_Edit_Clans::FillFactionsList() {
  ListBox list = GetListBox(ids::kFactionsList);
  list.ResetContent();
  for (uint32_t f = 0; f < store_.NumFactions; ++f) list.AddString(store_.FactionName[f]);
}

// Sets both the shown text and EditMainFaction, which later handlers use as an index into the
// faction table.
void DLG_Edit_Clans::LoadMainFaction() {
  if (!EditingAClan()) {
    m_MainFactionText.clear();
    state_.EditMainFaction = NotFound;
    return;
  }
  // By nickname, not by display name: two factions may share a display name.
  const std::string& nick = store_.ClanMainFaction[state_.EditClanIndex];
  m_MainFactionText = helpers_.FactionNameOf(nick);
  state_.EditMainFaction = helpers_.FindFactionByNick(nick);
}

// A missing clan reads as flags 0, so all three check boxes clear.
void DLG_Edit_Clans::LoadFlags() {
  const uint32_t flags = EditingAClan() ? store_.ClanFlags[state_.EditClanIndex] : 0;
  m_Admin = TestFlagBit(flags, ClanFlagAdmin) ? 1 : 0;
  m_Bank = TestFlagBit(flags, ClanFlagBank) ? 1 : 0;
  m_Freelancer = TestFlagBit(flags, ClanFlagFreelancer) ? 1 : 0;
}

// The state starts over at clan 0, faction 0 and main faction 0 until LoadMainFaction sets it.
// Both bars start at the neutral position, and the faction lists wait for the first paint.
void DLG_Edit_Clans::OnInitDialog() {
  state_ = State{};
  FillClanCombo();
  LoadMainFaction();
  GetTrackBar(ids::kFactionRepTrack).SetRange(kRepTrackMin, kRepTrackMax);
  GetTrackBar(ids::kAllRepsTrack).SetRange(kRepTrackMin, kRepTrackMax);
  GetTrackBar(ids::kFactionRepTrack).SetPos(RepToTrackPosition(0.0f));
  GetTrackBar(ids::kAllRepsTrack).SetPos(RepToTrackPosition(0.0f));
  FillMainFactionCombo(state_.EditMainFaction);
  LoadFlags();
  UpdateData(false);
}

// Only the first paint fills the lists; FillLists sets ListsFilled itself.
void DLG_Edit_Clans::OnPaint() {
  if (!state_.ListsFilled) FillLists();
}

void DLG_Edit_Clans::FillLists() {
  // The flag is set first, so a paint raised while the lists fill does not start FillLists again.
  state_.ListsFilled = true;
  m_RepText = EditingAClan() ? RepText(state_.EditClanIndex, state_.EditFactionIndex) : std::string();
  SetItemText(ids::kRepText, m_RepText);
  // With no factions the list is left as it was.
  if (store_.NumFactions != 0) FillFactionsList();
  FillMainFactionCombo(state_.EditMainFaction);
}

// Only selection changes of the clan combo, main-faction combo and factions list are handled here;
// every other code goes to the base dialog.
bool DLG_Edit_Clans::OnCommand(int id, CommandCode code) {
  if (code == CommandCode::kSelectionChanged) {
    switch (id) {
      case ids::kClanCombo:
        SwitchClan();
        return true;
      case ids::kMainFactionCombo:
        SetMainFaction();
        return true;
      case ids::kFactionsList:
        PickFaction();
        return true;
    }
    return false;
  }
  return Dialog::OnCommand(id, code);
}

bool DLG_Edit_Clans::OnButtonClicked(int id) {
  switch (id) {
    case ids::kUpdateInfo:
      UpdateInfo();
      return true;
    case ids::kAddClan:
      // Add starts the clan from nothing, while Clone copies the clan being edited.
      AddNewClan(NewClanSource::kNothing);
      return true;
    case ids::kCloneClan:
      AddNewClan(NewClanSource::kEditedClan);
      return true;
    case ids::kRemoveClan:
      RemoveClanSelected();
      return true;
    case ids::kAdminFlag:
      ToggleFlag(ClanFlagAdmin);
      return true;
    case ids::kBankFlag:
      ToggleFlag(ClanFlagBank);
      return true;
    case ids::kFreelancerFlag:
      ToggleFlag(ClanFlagFreelancer);
      return true;
  }
  return Dialog::OnButtonClicked(id);
}

bool DLG_Edit_Clans::OnNotify(int id, NotifyCode code) {
  // Only a released thumb acts, so positions passed while dragging are never stored.
  if (code != NotifyCode::kReleasedCapture) return false;
  if (id == ids::kFactionRepTrack) {
    SetFactionRep();
    return true;
  }
  if (id == ids::kAllRepsTrack) {
    SetAllReps();
    return true;
  }
  return false;
}

void DLG_Edit_Clans::Refresh() {
  // Typed values are read in first; otherwise the UpdateData(false) at the end would overwrite
  // text the user had not yet applied.
  UpdateData(true);
  FillClanCombo();
  GetTrackBar(ids::kAllRepsTrack).SetPos(kNeutralPosition);
  // The stored main faction is rewritten as the nickname of EditMainFaction, so store and display
  // agree after every refresh.
  if (EditingAClan() && state_.EditMainFaction < store_.NumFactions) {
    store_.ClanMainFaction[state_.EditClanIndex] = store_.FactionNick[state_.EditMainFaction];
    m_MainFactionText = store_.FactionName[state_.EditMainFaction];
  } else {
    // A main faction outside the faction table shows empty and stays stored.
    m_MainFactionText.clear();
  }
  // The combo selection comes from a fresh nickname lookup in the store, and NotFound leaves it
  // empty.
  FillMainFactionCombo(EditingAClan() ? helpers_.FindFactionByNick(store_.ClanMainFaction[state_.EditClanIndex])
                                      : NotFound);
  LoadFlags();
  UpdateData(false);
}

void DLG_Edit_Clans::StoreTypedNameAndTag(const std::string& name, const std::string& tag) {
  if (!EditingAClan()) return;
  const uint32_t c = static_cast<uint32_t>(state_.EditClanIndex);
  // Only what the user changed is checked and stored: a clan loaded from a file
  // may carry a name or tag that could not be typed, and leaving it alone is no
  // mistake.
  if (name != store_.ClanName[c]) {
    // A non-empty result is the refusal text, and the old name then stays.
    if (std::string problem = RenameClanChecked(store_, c, name); !problem.empty()) ShowMessage(problem);
  }
  if (tag != store_.ClanTag[c]) {
    if (std::string problem = SetClanTagChecked(store_, c, tag); !problem.empty()) ShowMessage(problem);
  }
}

void DLG_Edit_Clans::SwitchClan() {
  // GetCurSel gives -1 when nothing is selected, and the next line returns on that.
  const int n = GetComboBox(ids::kClanCombo).GetCurSel();
  if (n < 0 || static_cast<uint32_t>(n) >= store_.NumClans) return;
  // The edit field still shows the clan being left, as typed.
  UpdateData(true);
  StoreTypedNameAndTag(GetComboBox(ids::kClanCombo).GetText(), m_ClanTag);
  // The new clan becomes the edited one only after the old clan's typed name and tag are stored.
  state_.EditClanIndex = n;
  // Refilled, so that the list shows a name just stored.
  FillClanCombo();
  LoadMainFaction();
  GetComboBox(ids::kMainFactionCombo).SetCurSel(state_.EditMainFaction < store_.NumFactions
                                                    ? static_cast<int>(state_.EditMainFaction)
                                                    : -1);
  // Shows the new clan's reputation toward the faction last picked, not toward a fresh pick.
  m_RepText = RepText(n, state_.EditFactionIndex);
  FillFactionsList();
  LoadFlags();
  UpdateData(false);
  // Disarmed so that releasing the faction bar cannot write into the new clan before a faction is
  // picked in it.
  state_.RepEditArmed = false;
}

// Stores the typed name and tag, then Refresh reloads the rest from the store.
void DLG_Edit_Clans::UpdateInfo() {
  UpdateData(true);
  StoreTypedNameAndTag(GetComboBox(ids::kClanCombo).GetText(), m_ClanTag);
  Refresh();
}

void DLG_Edit_Clans::SetMainFaction() {
  UpdateData(true);
  const int f = GetComboBox(ids::kMainFactionCombo).GetCurSel();
  // The store changes only for a real clan and an index inside the faction table.
  if (!EditingAClan() || f < 0 || static_cast<uint32_t>(f) >= store_.NumFactions) return;
  state_.EditMainFaction = static_cast<uint32_t>(f);
  store_.ClanMainFaction[state_.EditClanIndex] = store_.FactionNick[f];
  m_MainFactionText = store_.FactionName[f];
  Refresh();
}

// Example: factions [A, A, B] listed in that order, with index 1 selected. Entry 0 is also "A", so
// occurrence is 1. The table scan passes the first "A" (occurrence 1 becomes 0) and takes the
// second, so f is 1.
void DLG_Edit_Clans::PickFaction() {
  ListBox list = GetListBox(ids::kFactionsList);
  const int selected = list.GetCurSel();
  if (selected < 0 || !EditingAClan()) return;
  const std::string name = list.GetEntryText(selected);
  // Equal names stand in the list in table order: the k-th of them is the k-th
  // faction of that name.
  int occurrence = 0;
  for (int i = selected - 1; i >= 0 && list.GetEntryText(i) == name; --i) ++occurrence;
  uint32_t f = NotFound;
  for (uint32_t k = 0; k < store_.NumFactions; ++k) {
    if (store_.FactionName[k] != name) continue;
    if (occurrence-- == 0) {
      f = k;
      break;
    }
  }
  if (f == NotFound) return;
  UpdateData(true);  // keeps text typed elsewhere from being overwritten below
  state_.EditFactionIndex = static_cast<int>(f);
  const float rep = store_.ClanRep[state_.EditClanIndex][f];
  m_RepText = FormatFixed6(rep);
  // The bar shows the stored value, truncated to a track position.
  GetTrackBar(ids::kFactionRepTrack).SetPos(RepToTrackPosition(rep));
  UpdateData(false);
  // From now on, releasing the faction bar writes into ClanRep for this clan and faction.
  state_.RepEditArmed = true;
}

// The text always follows the bar, for example position 25 gives about -0.5. The store is written
// only while a faction pick has armed the edit and a clan is edited.
void DLG_Edit_Clans::SetFactionRep() {
  UpdateData(true);
  const float rep = TrackPositionToRep(GetTrackBar(ids::kFactionRepTrack).GetPos());
  m_RepText = FormatFixed6(rep);
  UpdateData(false);
  if (state_.RepEditArmed && EditingAClan())
    store_.ClanRep[state_.EditClanIndex][state_.EditFactionIndex] = rep;
}

void DLG_Edit_Clans::SetAllReps() {
  // The question comes first: declining, or having no function, leaves the text and store
  // untouched.
  if (!ask_yes_no_ || !ask_yes_no_()) return;
  UpdateData(true);
  const float rep = TrackPositionToRep(GetTrackBar(ids::kAllRepsTrack).GetPos());
  // Overwrites the clan's reputation toward every faction with one value.
  if (EditingAClan()) store_.ClanRep[state_.EditClanIndex].fill(rep);
  UpdateData(false);
  // Disarmed, so a later release of the faction bar needs a fresh pick before it writes.
  state_.RepEditArmed = false;
}

void DLG_Edit_Clans::AddNewClan(NewClanSource source) {
  const bool clone = source == NewClanSource::kEditedClan;
  UpdateData(true);
  // Both a name and a tag must be typed; otherwise nothing happens and no message is shown.
  if (m_NewClanName.empty() || m_NewClanTag.empty()) return;
  if (clone && !EditingAClan()) return;
  uint32_t c = NotFound;
  const std::string problem =
      clone ? CloneClanChecked(store_, state_.EditClanIndex, m_NewClanName, m_NewClanTag, &c)
            : AddClanChecked(store_, m_NewClanName, m_NewClanTag, kNewClanMainFaction, &c);
  if (!problem.empty()) {
    ShowMessage(problem);
    return;
  }
  if (c == NotFound) return;
  // The new clan becomes the edited one, and its main faction index is looked up by nickname.
  state_.EditClanIndex = static_cast<int>(c);
  state_.EditMainFaction = helpers_.FindFactionByNick(store_.ClanMainFaction[c]);
  UpdateData(false);
  Refresh();
}

void DLG_Edit_Clans::RemoveClanSelected() {
  UpdateData(true);
  // The clan chosen in the combo box; after typing in its edit field nothing is
  // chosen there, and the clan being edited is the one meant.
  int s = GetComboBox(ids::kClanCombo).GetCurSel();
  if (s < 0) s = state_.EditClanIndex;
  if (s < 0 || static_cast<uint32_t>(s) >= store_.NumClans) return;
  // The count before the call is compared afterwards, so a call that reports no problem but
  // removes nothing leaves the state unchanged.
  const uint32_t before = store_.NumClans;
  if (std::string problem = RemoveClanChecked(store_, static_cast<uint32_t>(s)); !problem.empty()) {
    ShowMessage(problem);
    return;
  }
  if (store_.NumClans == before) return;
  // The last clan of the shortened table becomes the edited one.
  state_.EditClanIndex = static_cast<int>(store_.NumClans) - 1;
  state_.EditMainFaction = helpers_.FindFactionByNick(store_.ClanMainFaction[state_.EditClanIndex]);
  UpdateData(false);
  Refresh();
}

void DLG_Edit_Clans::ToggleFlag(uint32_t bit) {
  if (!EditingAClan()) return;
  // One bit flips in the store; Refresh then reloads the check boxes from the stored flags, so
  // they show the store's bits rather than the clicked state.
  ToggleFlagBit(store_.ClanFlags[state_.EditClanIndex], bit);
  Refresh();
}

}  // namespace rm
