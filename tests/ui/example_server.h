// The server that the main-window tests run over, the same for the headless and
// the Win32 backend: a program folder with three factions and three clans, and
// an accounts folder with four characters ([nh]Bob and [NH]Kim carry the Night
// Hawks' tag, [SE]Zed the Admins', Amy none).
#ifndef ROSTERMILL_TESTS_UI_EXAMPLE_SERVER_H_
#define ROSTERMILL_TESTS_UI_EXAMPLE_SERVER_H_

#include <filesystem>
#include <string>

#include "core/roster_store.h"
#include "platform/env.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"

namespace rm::test {

class ExampleServer {
 public:
  ExampleServer() {
    std::filesystem::create_directory(program);
    std::filesystem::create_directory(accounts);
    WriteBytes(program + "QUIL_Factions.txt", "li_n_grp,Liberty Navy\nss_adm_grp,Admins\nss_neu_grp,Neutral\n");
    WriteBytes(program + "QUIL_BaseClans.txt",
               "Admin,ss_adm_grp,[SE]\nFreelancer,ss_neu_grp,[DefaultClan]\nNight Hawks,li_n_grp,[NH]\n");
    bob = builder.AddCharacter("acct1", "bob.fl", "[nh]Bob", {"house = 0.1, li_n_grp", "rep_group = fc_x_grp"});
    builder.AddCharacter("acct1", "amy.fl", "Amy", {"house = 0.1, li_n_grp", "money = 250"});
    builder.AddCharacter("acct2", "zed.fl", "[SE]Zed", {"house = 0.1, li_n_grp"});
    builder.AddCharacter("acct2", "kim.fl", "[NH]Kim", {"house = 0.1, li_n_grp"});
  }

  // Points the store's folders at this server.
  void UseIn(RosterStore& store) const {
    store.ProgramFolder = program;
    store.AccountsRoot = accounts;
  }

  TempDir dir;
  std::string program = dir.File("program") + kPathSeparator;
  std::string accounts = dir.File("accounts") + kPathSeparator;
  ServerBuilder builder{accounts};
  std::string bob;  // the path of [nh]Bob's save file
};

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_UI_EXAMPLE_SERVER_H_
