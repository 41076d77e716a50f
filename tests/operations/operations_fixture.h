// A small server on disk and the objects the roster operations work with, for the
// operation tests: a program folder, an accounts root, the test Env, and a window
// that records what it is asked to show.
#ifndef ROSTERMILL_TESTS_OPERATIONS_OPERATIONS_FIXTURE_H_
#define ROSTERMILL_TESTS_OPERATIONS_OPERATIONS_FIXTURE_H_

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "operations/roster_context.h"
#include "platform/fault_injecting_env.h"
#include "streams/zt_file_io.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace rm::test {

class RecordingWindow : public WindowServices {
 public:
  RecordingWindow(Env& env, RosterStore& store) : env_(env), store_(store) {}
  bool PumpMessages() override { return PumpOneMessageInto(env_, store_); }
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  void RefreshLists() override { ++refreshes; }
  void ReportProblem(const std::string& text) override { problems.push_back(text); }

  std::vector<std::string> statuses;
  std::vector<std::string> problems;
  int refreshes = 0;

 private:
  Env& env_;
  RosterStore& store_;
};

class OperationsTest : public ::testing::Test {
 protected:
  OperationsTest() {
    std::filesystem::create_directory(dir_.File("program"));
    std::filesystem::create_directory(dir_.File("accounts"));
    store_->ProgramFolder = dir_.File("program") + kPathSeparator;
    store_->AccountsRoot = dir_.File("accounts") + kPathSeparator;
    helpers_.SetListPaths();
    // Factions and clans of the examples: Admin [SE], Freelancer, Hawks [NH].
    store_->NumFactions = 3;
    const char* nicks[] = {"li_n_grp", "ss_adm_grp", "ss_neu_grp"};
    for (uint32_t f = 0; f < 3; ++f) {
      store_->FactionNick[f] = nicks[f];
      store_->FactionName[f] = std::string("Faction ") + nicks[f];
    }
    AddClan("Admin", "[SE]", "ss_adm_grp", 0.91f);
    AddClan("Freelancer", "[DefaultClan]", "ss_neu_grp", 0.0f);
    AddClan("Hawks", "[NH]", "li_n_grp", 0.5f);
  }

  void AddClan(const std::string& name, const std::string& tag, const std::string& main_faction, float rep) {
    uint32_t c = store_->NumClans++;
    store_->ClanName[c] = name;
    store_->ClanTag[c] = tag;
    store_->ClanMainFaction[c] = main_faction;
    store_->ClanFlags[c] = 0;
    for (uint32_t f = 0; f < kMaxFactions; ++f) store_->ClanRep[c][f] = rep;
  }

  // A character file with a reputation and an affiliation line, as a game server
  // writes them.
  std::string AddCharacter(const std::string& account, const std::string& file, const std::string& name) {
    return server_.AddCharacter(account, file, name,
                                {"rep_group = fc_x_grp", "house = 0.100000, li_n_grp", "money = 1000"});
  }

  uint32_t Find(const std::string& name) const { return helpers_.FindPlayer(name); }

  TempDir dir_;
  TestEnv env_;
  std::unique_ptr<RosterStore> store_ = MakeRosterStore();
  ZTFileIO io_{env_};
  QUIL_HelperFuncs helpers_{*store_, io_};
  RecordingWindow window_{env_, *store_};
  RosterContext context_{*store_, io_, helpers_, env_, window_};
  ServerBuilder server_{dir_.File("accounts") + kPathSeparator};
};

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_OPERATIONS_OPERATIONS_FIXTURE_H_
