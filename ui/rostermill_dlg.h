// CRostermillDlg: the main window. It shows the roster (the server player list
// with its markers, the "Current Clan" box, "Clan Members" and "Awaiting
// Validation"), a status line and the buttons of the roster operations, and it
// lends the long operations its window services (PumpMessages, ShowStatus,
// RefreshLists). Its initialisation scans the server and runs the membership
// pass; its first paint fills the lists; its destruction writes both roster files.
#ifndef ROSTERMILL_UI_ROSTERMILL_DLG_H_
#define ROSTERMILL_UI_ROSTERMILL_DLG_H_

#include <cstdint>
#include <string>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "operations/roster_context.h"
#include "platform/dialog/dialog.h"
#include "platform/env.h"
#include "streams/zt_file_io.h"

namespace rm {

class CRostermillDlg : public Dialog, public WindowServices {
 public:
  CRostermillDlg(DialogBackend& backend, RosterStore& store, ZTFileIO& io, QUIL_HelperFuncs& helpers, Env& env);

  // The "Bank CRC" box's value, set from BankCrc before the window runs.
  uint32_t m_BankCrc = 0;

  // --- window services of the long operations ---
  // One step of the message queue; a quit or close request sets StopRequested.
  bool PumpMessages() override;
  void ShowStatus(const std::string& text) override;
  // Rebuilds the clan combo and the three lists from the store (nothing before
  // the first paint).
  void RefreshLists() override;
  // On the status line.
  void ReportProblem(const std::string& text) override;

  RosterContext& context() { return context_; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(DataExchange& exchange) override;
  bool OnCommand(int id, CommandCode code) override;
  bool OnButtonClicked(int id) override;
  void OnPaint() override;
  bool OnSysCommand(int command) override;
  // Every end of the window ("Exit", Enter, Escape, a close request) also stops
  // a scan or automatic mode that runs meanwhile, so that it ends before the
  // destruction saves the roster files.
  void OnOK() override;
  void OnCancel() override;
  // Saves the roster files, and says so when they could not be saved.
  void OnDestroy() override;
  // Saves the roster files before the session ends the process.
  void OnEndSession() override;

 private:
  // The selected entry of a list: its position and text; empty text for none.
  struct Selection {
    int position = -1;
    std::string text;
  };
  Selection SelectedIn(int list_id);

  void OnViewPlayerInformation();
  void OnEditClans();
  void OnRefreshList();
  void OnUpdatePlayers();
  void OnStartAutomaticMode();
  void OnExitAutomaticMode();
  void OnToggleAutoValidate();
  void ShowAutoValidate();

  RosterStore& store_;
  ZTFileIO& io_;
  QUIL_HelperFuncs& helpers_;
  RosterContext context_;

  bool roster_saved_ = false;  // by the session's end, before the window goes

  // Values exchanged with the controls.
  std::string m_StatusText;
  int m_AutoValidate = 0;
};

}  // namespace rm

#endif  // ROSTERMILL_UI_ROSTERMILL_DLG_H_
