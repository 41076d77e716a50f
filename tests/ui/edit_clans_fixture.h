// A roster with five factions, three clans and four players, and the Edit Clans
// dialog on the headless backend, answering its yes/no question with the real
// dialog.
#ifndef ROSTERMILL_TESTS_UI_EDIT_CLANS_FIXTURE_H_
#define ROSTERMILL_TESTS_UI_EDIT_CLANS_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "platform/dialog/headless/headless_backend.h"
#include "platform/fault_injecting_env.h"
#include "tests/support/test_env.h"
#include "platform/env.h"
#include "streams/zt_file_io.h"
#include "operations/clan_edits.h"
#include "ui/dialog_templates.h"
#include "ui/dlg_edit_clans.h"
#include "ui/small_dialogs.h"

namespace rm::test {

namespace ids = edit_clans_ids;
using Strings = std::vector<std::string>;

class EditClansTest : public ::testing::Test {
 protected:
  EditClansTest() {
    const char* factions[][2] = {{"li_n_grp", "Liberty Navy"},
                                 {"li_p_grp", "Liberty Police"},
                                 {"br_n_grp", "Bretonia Armed Forces"},
                                 {"ku_n_grp", "Kusari Naval Forces"},
                                 {"ss_adm_grp", "Admins"}};
    for (const auto& f : factions) {
      s.FactionNick[s.NumFactions] = f[0];
      s.FactionName[s.NumFactions++] = f[1];
    }
    AddClan(s, "Admin", "[SE]", "ss_adm_grp");
    AddClan(s, "Night Hawks", "[NH]", "li_n_grp");
    AddClan(s, "Copper Guild", "=CG=", "br_n_grp");
    s.ClanFlags[0] = 1u << ClanFlagAdmin;
    s.ClanFlags[2] = 1u << ClanFlagFreelancer;
    s.ClanRep[0][0] = 0.25f;
    s.ClanRep[1][3] = 0.5f;
    s.ClanRep[1][0] = 0.91f;
    s.ClanRep[2][2] = -0.75f;
    AddPlayer("[NH]Ann", "Night Hawks", StatusValidated);
    AddPlayer("[NH]Bob", "Night Hawks", StatusPending);
    AddPlayer("Cid", "Freelancer", StatusValidated);
    AddPlayer("[SE]Zed", "Admin", StatusValidated);
  }

  void AddPlayer(const std::string& name, const std::string& clan, uint32_t status) {
    s.InitPlayerSlot(s.NumPlayers++, name, "", clan, status);
  }

  // Opens the dialog for step-by-step driving; its initialisation and first
  // paint have run.
  std::unique_ptr<HeadlessDialog> Open() {
    dialog_ = std::make_unique<DLG_Edit_Clans>(backend_, s, helpers_, [this] { return AskYesNo(backend_); });
    return backend_.Open(*dialog_);
  }

  // Every later "Are you sure you want to do that?" is answered so.
  void AnswerYesNo(bool yes) {
    backend_.Respond(kYesOrNoTemplate, [yes](HeadlessDialog& d) { d.Click(yes ? kIdOk : kIdCancel); });
  }

  const DLG_Edit_Clans::State& state() const { return dialog_->state(); }

  TestEnv env_;
  HeadlessBackend backend_{env_};
  std::unique_ptr<RosterStore> store_ = MakeRosterStore();
  RosterStore& s = *store_;
  ZTFileIO io_{env_};
  QUIL_HelperFuncs helpers_{s, io_};
  std::unique_ptr<DLG_Edit_Clans> dialog_;
};

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_UI_EDIT_CLANS_FIXTURE_H_
