/*
 * Runs the main window. Button clicks and selection changes are passed to operation functions
 * together with context_, which bundles the store, file I/O, helpers, environment and this window.
 * The lists are drawn only after the first paint sets WindowShown. The roster is saved when the
 * window is destroyed, or at session end, and roster_saved_ keeps it from being saved twice.
 */
#include "ui/rostermill_dlg.h"

#include "operations/clan_membership.h"
#include "operations/player_update.h"
#include "operations/program_startup.h"
#include "operations/server_scan.h"
#include "playerfiles/player_report.h"
#include "ui/dialog_templates.h"
#include "ui/dlg_edit_clans.h"
#include "ui/small_dialogs.h"

namespace rm {

namespace ids = main_ids;

// context_ holds this window, so an operation given the context reaches the window through it.
CRostermillDlg::CRostermillDlg(DialogBackend& backend, RosterStore& store, ZTFileIO& io, QUIL_HelperFuncs& helpers,
                               Env& env)
    : Dialog(backend, MainWindowTemplate()),
      store_(store),
      io_(io),
      helpers_(helpers),
      context_{store, io, helpers, env, *this} {}

// Handles one queued message. A quit or close sets StopRequested, which a running operation can
// test, and the call returns true.
bool CRostermillDlg::PumpMessages() {
  QueueMessage message = PumpOneMessage();
  if (message == QueueMessage::kQuit || message == QueueMessage::kClose) {
    store_.StopRequested = true;
    return true;
  }
  return false;
}

void CRostermillDlg::ShowStatus(const std::string& text) {
  m_StatusText = text;
  SetItemText(ids::kStatusLine, text);
  // The long operations do not return to the window for a while: show it now.
  GetEdit(ids::kStatusLine).RedrawNow();
}

void CRostermillDlg::ReportProblem(const std::string& text) { ShowStatus(text); }

// Nothing is drawn before the first paint; after it, all four lists are cleared even when there is
// no clan.
void CRostermillDlg::RefreshLists() {
  if (!store_.WindowShown) return;
  ListBox players = GetListBox(ids::kPlayerList);
  ComboBox clans = GetComboBox(ids::kClanCombo);
  ListBox members = GetListBox(ids::kMembersList);
  ListBox awaiting = GetListBox(ids::kAwaitingList);
  players.ResetContent();
  clans.ResetContent();
  members.ResetContent();
  awaiting.ResetContent();
  if (store_.NumClans == 0) return;
  // After clans were removed the current clan may lie beyond the table: the last
  // clan takes its place, so that no entry beyond NumClans is ever read.
  if (store_.CurrentClan < 0 || static_cast<uint32_t>(store_.CurrentClan) >= store_.NumClans) {
    store_.CurrentClan = static_cast<int>(store_.NumClans) - 1;
  }
  for (uint32_t c = 0; c < store_.NumClans; ++c) clans.AddString(store_.ClanName[c]);
  clans.SetCurSel(store_.CurrentClan);
  clans.SetText(store_.ClanName[store_.CurrentClan]);
  if (store_.NumPlayers == 0) return;
  const std::string& current = store_.ClanName[store_.CurrentClan];
  for (uint32_t p = 0; p < store_.NumPlayers; ++p) {
    // Only players whose clan name matches the current clan are listed. A pending player goes to
    // the awaiting list, a validated one to the members list, and any other status to neither.
    if (store_.PlayerClan[p] != current) continue;
    if (store_.PlayerStatus[p] == StatusPending) awaiting.AddString(store_.PlayerName[p]);
    if (store_.PlayerStatus[p] == StatusValidated) members.AddString(store_.PlayerName[p]);
  }
  // The full player list carries a PlayerMarker prefix on each name, and the previous selection is
  // restored from SelectedEntry.
  for (uint32_t p = 0; p < store_.NumPlayers; ++p) players.AddString(PlayerMarker(store_, p) + store_.PlayerName[p]);
  players.SetCurSel(store_.SelectedEntry);
}

void CRostermillDlg::OnInitDialog() {
  const std::string about = StringResource(ids::kAboutMenuString);
  // The About entry is added only if its string exists and the first call, with id 0 and empty
  // text, succeeds.
  if (!about.empty() && AppendSystemMenuItem(0, "")) AppendSystemMenuItem(ids::kAboutCommand, about);
  SetIcon(kAppIconResource);
  UpdateData(false);
  RunInitialSequence(context_, false);
}

void CRostermillDlg::DoDataExchange(DataExchange& exchange) {
  exchange.Text(ids::kStatusLine, m_StatusText);
  // The bank CRC is exchanged as an unsigned number.
  exchange.UInt(ids::kBankCrc, m_BankCrc);
  exchange.Check(ids::kAutoValidate, m_AutoValidate);
}

// An empty list returns the default Selection. Otherwise position is the current selection, and
// text is filled only when something is selected.
CRostermillDlg::Selection CRostermillDlg::SelectedIn(int list_id) {
  ListBox list = GetListBox(list_id);
  Selection selection;
  if (list.GetCount() == 0) return selection;
  selection.position = list.GetCurSel();
  if (selection.position >= 0) selection.text = list.GetEntryText(selection.position);
  return selection;
}

bool CRostermillDlg::OnCommand(int id, CommandCode code) {
  if (id == ids::kClanCombo && code == CommandCode::kSelectionChanged) {
    SelectCurrentClan(context_, GetComboBox(ids::kClanCombo).GetCurSel());
    return true;
  }
  if (id == ids::kBankCrc && code == CommandCode::kEditChanged) {
    // Every change in the bank CRC field passes the whole field text to SetBankCrc.
    SetBankCrc(context_, GetItemText(ids::kBankCrc));
    return true;
  }
  return Dialog::OnCommand(id, code);
}

bool CRostermillDlg::OnButtonClicked(int id) {
  switch (id) {
    case ids::kScanServer: ScanServerCommand(context_); return true;
    case ids::kEditClans: OnEditClans(); return true;
    case ids::kUpdatePlayers: OnUpdatePlayers(); return true;
    case ids::kStartAutomaticMode: OnStartAutomaticMode(); return true;
    case ids::kExitAutomaticMode: OnExitAutomaticMode(); return true;
    case ids::kViewPlayerInfo: OnViewPlayerInformation(); return true;
    case ids::kAutoValidate: OnToggleAutoValidate(); return true;
    case ids::kRefreshList: OnRefreshList(); return true;
    case ids::kAddAll: ValidateAll(context_); return true;
    // The hidden button is consumed and does nothing.
    case ids::kHiddenT: return true;
    case ids::kAddToClan: {
      Selection entry = SelectedIn(ids::kPlayerList);
      AddToClan(context_, entry.text, entry.position);
      return true;
    }
    case ids::kRemoveFromClan: {
      Selection entry = SelectedIn(ids::kMembersList);
      RemoveFromClan(context_, entry.text, entry.position);
      return true;
    }
    case ids::kValidateSelected: {
      Selection entry = SelectedIn(ids::kAwaitingList);
      ValidateSelected(context_, entry.text, entry.position);
      return true;
    }
    default: return Dialog::OnButtonClicked(id);
  }
}

void CRostermillDlg::OnPaint() {
  if (IsMinimised()) DrawIconCentred(kAppIconResource);
  if (!store_.WindowShown) {
    store_.WindowShown = true;
    RefreshLists();
  }
}

bool CRostermillDlg::OnSysCommand(int command) {
  // The low four bits of a system command are ignored by masking with 0xFFF0, and kAboutCommand
  // (16) has them clear.
  if ((command & 0xFFF0) != ids::kAboutCommand) return false;
  CAboutDlg about(Backend());
  about.DoModal();
  return true;
}

void CRostermillDlg::OnOK() {
  // The stop flag is raised before closing, so a running long operation stops at its next check.
  if (context_.long_operation_running) store_.StopRequested = true;
  Dialog::OnOK();
}

void CRostermillDlg::OnCancel() {
  if (context_.long_operation_running) store_.StopRequested = true;
  Dialog::OnCancel();
}

void CRostermillDlg::OnDestroy() {
  // Skipped when OnEndSession has already saved; a failed save is reported in a message.
  if (roster_saved_) return;
  const Status saved = SaveRosterOnClose(context_);
  if (!saved.ok()) context_.env.ShowMessage(RosterNotSavedMessage(saved));
}

void CRostermillDlg::OnEndSession() {
  // Whatever runs stops at its next step; the roster is saved now, since the
  // window will not be destroyed. No message may hold the session up.
  SaveRosterOnClose(context_);
  // Marks the roster as saved, so OnDestroy does not save it a second time.
  roster_saved_ = true;
}

void CRostermillDlg::OnUpdatePlayers() {
  const UpdateSummary summary = RunPlayerUpdateCommand(context_);
  // A message appears only when at least one write failed.
  if (summary.failed != 0) context_.env.ShowMessage(FailedWritesMessage(summary));
}

void CRostermillDlg::OnViewPlayerInformation() {
  Selection entry = SelectedIn(ids::kPlayerList);
  if (entry.position < 0) return;
  store_.SelectedEntry = entry.position;
  // The first three characters are taken here as the PlayerMarker prefix written by RefreshLists.
  // An entry of three or fewer characters looks up an empty name.
  uint32_t p = helpers_.FindPlayer(entry.text.size() > 3 ? entry.text.substr(3) : std::string());
  if (p == NotFound) return;
  DLG_Text_Box report(Backend());
  report.m_Text = BuildPlayerReport(store_, p);
  report.DoModal();
  RefreshLists();
}

void CRostermillDlg::OnEditClans() {
  // The dialog runs modally inside this call, so the captured this outlives it. Afterwards
  // MatchClans and a redraw pick up the edited clans.
  DLG_Edit_Clans edit(Backend(), store_, helpers_, [this] { return AskYesNo(Backend()); });
  edit.DoModal();
  OnRefreshList();
}

void CRostermillDlg::OnRefreshList() {
  MatchClans(store_);
  RefreshLists();
}

void CRostermillDlg::OnStartAutomaticMode() {
  // Ignored while a long operation runs; exiting automatic mode is never blocked.
  if (context_.long_operation_running) return;
  m_AutoValidate = 1;
  ShowAutoValidate();
  StartAutomaticMode(context_);
}

void CRostermillDlg::OnExitAutomaticMode() {
  ExitAutomaticMode(context_);
  m_AutoValidate = 0;
  ShowAutoValidate();
}

void CRostermillDlg::OnToggleAutoValidate() {
  // The check box shows the value the store holds after the toggle, not the clicked state.
  m_AutoValidate = static_cast<int>(ToggleAutoValidate(store_));
  ShowAutoValidate();
}

void CRostermillDlg::ShowAutoValidate() { GetCheckBox(ids::kAutoValidate).SetCheck(m_AutoValidate != 0); }

}  // namespace rm
