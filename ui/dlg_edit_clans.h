// DLG_Edit_Clans: the modal dialog in which the administrator keeps the clan
// table: choose a clan, rename it and change its tag, choose its main faction,
// set its reputation towards one faction or all, add, clone and remove clans.
// Every action writes straight into the roster store; "Done" undoes nothing.
#ifndef ROSTERMILL_UI_DLG_EDIT_CLANS_H_
#define ROSTERMILL_UI_DLG_EDIT_CLANS_H_

#include <cstdint>
#include <string>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "platform/dialog/dialog.h"
#include "ui/small_dialogs.h"

namespace rm {

class DLG_Edit_Clans : public Dialog {
 public:
  // The dialog's own state, reset each time it opens.
  struct State {
    int EditClanIndex = 0;         // the clan being edited
    int EditFactionIndex = 0;      // the faction last picked in the factions list
    uint32_t EditMainFaction = 0;  // faction index of the edited clan's main faction; NotFound: none
    bool RepEditArmed = false;     // "Set Faction Rep" writes into the store
    bool ListsFilled = false;      // the first paint has filled the faction lists
  };

  // ask_yes_no confirms "Set All Reps" (AskYesNo in the program).
  DLG_Edit_Clans(DialogBackend& backend, RosterStore& store, const QUIL_HelperFuncs& helpers,
                 AskYesNoFunction ask_yes_no);

  const State& state() const { return state_; }

 protected:
  void OnInitDialog() override;
  void DoDataExchange(DataExchange& exchange) override;
  bool OnCommand(int id, CommandCode code) override;
  bool OnButtonClicked(int id) override;
  bool OnNotify(int id, NotifyCode code) override;
  void OnPaint() override;

 private:
  // --- handlers ---
  // Each is the action of one control event (the first paint for FillLists).
  // While EditClanIndex names no clan (an empty clan table) they change nothing
  // in the store, except that a clan can still be added. A name or tag that the
  // roster files cannot hold is refused with a message box (operations/clan_edits.h).
  void FillLists();
  void Refresh();
  void SwitchClan();
  void UpdateInfo();
  void SetMainFaction();
  void PickFaction();
  void SetFactionRep();
  void SetAllReps();
  // What a new clan ("Add Clan" or "Clone Clan") starts from.
  enum class NewClanSource { kNothing, kEditedClan };
  void AddNewClan(NewClanSource source);
  void RemoveClanSelected();
  void ToggleFlag(uint32_t bit);

  // --- helpers ---
  // Whether EditClanIndex names a clan of the table.
  bool EditingAClan() const;
  // Fills the clan combo with every ClanName and selects the edited clan.
  void FillClanCombo();
  // Fills the main-faction combo with every FactionName in table order and
  // selects faction (none for NotFound).
  void FillMainFactionCombo(uint32_t faction);
  void FillFactionsList();
  // Shows the edited clan's main faction: text and EditMainFaction from its
  // nickname (empty and NotFound when the nickname is not in the faction table).
  void LoadMainFaction();
  void LoadFlags();
  // Stores a typed name and tag into the edited clan; a text that the roster
  // files cannot hold is refused with a message and the old value stays.
  void StoreTypedNameAndTag(const std::string& name, const std::string& tag);
  std::string RepText(int clan, int faction) const;

  RosterStore& store_;
  const QUIL_HelperFuncs& helpers_;
  AskYesNoFunction ask_yes_no_;
  State state_;

  // Values exchanged with the controls.
  std::string m_ClanTag;
  std::string m_RepText;
  std::string m_MainFactionText;
  std::string m_NewClanName;
  std::string m_NewClanTag;
  int m_Admin = 0;
  int m_Bank = 0;
  int m_Freelancer = 0;
};

}  // namespace rm

#endif  // ROSTERMILL_UI_DLG_EDIT_CLANS_H_
