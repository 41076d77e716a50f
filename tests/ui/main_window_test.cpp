/*
 * Drives the Rostermill main window on the headless backend over the four-character example
 * server. Each test checks list entries, status text, the messages collected by TestEnv, and the
 * files on disk. The fixture builds the store, file IO and helpers, then opens the window through
 * Open. Backend Respond callbacks run when a dialog template opens, which lets the nested dialogs
 * and the whole program be scripted. PostClick and Post queue events that arrive during a long
 * operation such as automatic mode. Some tests build their own objects or the whole CRostermillApp
 * instead of the fixture window.
 */
#include "ui/rostermill_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "operations/program_startup.h"
#include "platform/dialog/headless/headless_backend.h"
#include "platform/fault_injecting_env.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"
#include "tests/ui/example_server.h"
#include "ui/dialog_templates.h"
#include "ui/rostermill_app.h"

namespace rm::test {
namespace {

namespace ids = main_ids;
using Strings = std::vector<std::string>;

// A program folder with the example-like configuration and a server of four
// characters, and the main window on the headless backend.
class MainWindowTest : public ::testing::Test {
 protected:
  // Set in the constructor, so tests that change server files before Open still use the example
  // server's folders.
  MainWindowTest() { server_.UseIn(*store_); }

  // Loads the roster and opens the main window: its initialisation (the scan)
  // and first paint have run.
  HeadlessDialog& Open() {
    // The window is built and the roster loaded through its context before the backend opens it,
    // so the first paint already sees the loaded roster.
    window_ = std::make_unique<CRostermillDlg>(backend_, *store_, io_, helpers_, env_);
    LoadRosterAtStartup(window_->context());
    handle_ = backend_.Open(*window_);
    return *handle_;
  }
  // Clicking OK ends the window, which saves the roster files, as ClosingSavesBothRosterFiles
  // checks; the handle is dropped afterwards.
  void Close() {
    handle_->Click(kIdOk);
    handle_.reset();
  }

  ExampleServer server_;
  // These references bind to server_'s members, which is only valid because server_ is declared,
  // and so initialised, before them.
  std::string& program_ = server_.program;
  std::string& accounts_ = server_.accounts;
  std::string& bob_ = server_.bob;
  TestEnv env_;
  HeadlessBackend backend_{env_};
  std::unique_ptr<RosterStore> store_ = MakeRosterStore();
  ZTFileIO io_{env_};
  // helpers_ takes *store_ and io_, so it must stay declared after both, just as backend_ and io_
  // must follow env_.
  QUIL_HelperFuncs helpers_{*store_, io_};
  std::unique_ptr<CRostermillDlg> window_;
  std::unique_ptr<HeadlessDialog> handle_;
};

TEST_F(MainWindowTest, TheFirstPaintShowsTheRosterWithMarkers) {
  HeadlessDialog& w = Open();
  // A name carrying a clan's tag shows ==>, even in a different case as with [nh]Bob. Amy, with no
  // tag, shows F=>; validated members show M=>, as the later tests show.
  EXPECT_EQ(w.Entries(ids::kPlayerList), (Strings{"==>[nh]Bob", "==>[NH]Kim", "==>[SE]Zed", "F=>Amy"}));
  EXPECT_EQ(w.Entries(ids::kClanCombo), (Strings{"Admin", "Freelancer", "Night Hawks"}));
  // The combo lists the clans in file order and starts on the first, Admin.
  EXPECT_EQ(w.Text(ids::kClanCombo), "Admin");
  // Only Zed carries Admin's [SE] tag, so he alone awaits Admin; nobody has been validated yet, so
  // there are no members.
  EXPECT_EQ(w.Entries(ids::kAwaitingList), (Strings{"[SE]Zed"}));
  EXPECT_TRUE(w.Entries(ids::kMembersList).empty());
  EXPECT_EQ(w.Selected(ids::kPlayerList), 0);
  EXPECT_EQ(w.Text(ids::kStatusLine), "");  // the initial scan shows no progress
  EXPECT_TRUE(store_->WindowShown);
  ASSERT_EQ(w.SystemMenu().size(), 2u);
  // The window adds an About item as the second system-menu entry; its command value and label are
  // pinned here.
  EXPECT_EQ(w.SystemMenu()[1], (std::pair<int, std::string>{16, "&About Rostermill..."}));
  EXPECT_EQ(w.Icon(), kAppIconResource);
  EXPECT_FALSE(w.Visible(ids::kBankCrc));
}

TEST_F(MainWindowTest, ArrowButtonsMoveAndValidatePlayers) {
  HeadlessDialog& w = Open();
  ASSERT_TRUE(w.SelectText(ids::kClanCombo, "Night Hawks"));
  // Both Night Hawks characters await the clan, because the tag match ignores case.
  EXPECT_EQ(w.Entries(ids::kAwaitingList), (Strings{"[nh]Bob", "[NH]Kim"}));
  // Index 1 is [NH]Kim.
  ASSERT_TRUE(w.Select(ids::kAwaitingList, 1));
  ASSERT_TRUE(w.Click(ids::kValidateSelected));
  EXPECT_EQ(w.Entries(ids::kMembersList), (Strings{"[NH]Kim"}));
  EXPECT_EQ(w.Entries(ids::kAwaitingList), (Strings{"[nh]Bob"}));
  // Kim now carries M=> and is listed after the characters that are not members.
  EXPECT_EQ(w.Entries(ids::kPlayerList), (Strings{"==>[nh]Bob", "==>[SE]Zed", "F=>Amy", "M=>[NH]Kim"}));

  ASSERT_TRUE(w.Select(ids::kPlayerList, 2));  // F=>Amy
  // A character without the tag can still be added by hand.
  ASSERT_TRUE(w.Click(ids::kAddToClan));
  EXPECT_EQ(w.Entries(ids::kMembersList), (Strings{"[NH]Kim", "Amy"}));  // "[" sorts before letters
  EXPECT_EQ(w.Selected(ids::kPlayerList), 2);  // the position acted on stays selected

  ASSERT_TRUE(w.Select(ids::kMembersList, 0));
  ASSERT_TRUE(w.Click(ids::kRemoveFromClan));
  EXPECT_EQ(w.Entries(ids::kMembersList), (Strings{"Amy"}));

  // Add All takes every awaiting character, here only Bob. Kim, removed above, does not come back
  // into the awaiting list.
  ASSERT_TRUE(w.Click(ids::kAddAll));
  EXPECT_EQ(w.Entries(ids::kMembersList), (Strings{"[nh]Bob", "Amy"}));
  EXPECT_TRUE(w.Entries(ids::kAwaitingList).empty());

  // With nothing to select an arrow does nothing.
  ASSERT_TRUE(w.Click(ids::kValidateSelected));
  EXPECT_EQ(w.Entries(ids::kMembersList), (Strings{"[nh]Bob", "Amy"}));
}

TEST_F(MainWindowTest, ButtonsRunTheOperations) {
  HeadlessDialog& w = Open();
  // The newcomer is written after the window opened, so only a new scan can find it.
  server_.builder.AddCharacter("acct2", "new.fl", "Newcomer", {"house = 0.1, li_n_grp"});
  ASSERT_TRUE(w.Click(ids::kScanServer));
  // 5 is the four example characters plus Newcomer.
  EXPECT_EQ(w.Text(ids::kStatusLine), "Scan Complete. 5 players found.");
  // At least one redraw of the status line happened while the scan ran.
  EXPECT_GT(w.Redraws(ids::kStatusLine), 0);
  ASSERT_TRUE(w.Click(ids::kRefreshList));
  EXPECT_EQ(w.Entries(ids::kPlayerList).back(), "F=>Newcomer");

  // The check box and store_->AutoValidate move together.
  ASSERT_TRUE(w.Click(ids::kAutoValidate));
  EXPECT_TRUE(w.Checked(ids::kAutoValidate));
  EXPECT_EQ(store_->AutoValidate, 1u);
  ASSERT_TRUE(w.Click(ids::kRefreshList));
  // With auto-validate on, a refresh turns every tagged character into a member. The untagged Amy
  // and Newcomer keep F=>.
  EXPECT_EQ(w.Entries(ids::kPlayerList),
            (Strings{"F=>Amy", "F=>Newcomer", "M=>[nh]Bob", "M=>[NH]Kim", "M=>[SE]Zed"}));

  ASSERT_TRUE(w.Click(ids::kUpdatePlayers));
  EXPECT_EQ(w.Text(ids::kStatusLine), "Player Update Complete");
  // Bob's save began with rep_group = fc_x_grp; the update rewrites it to his clan's faction,
  // li_n_grp.
  std::vector<std::string> lines = ReadCharacterLines(bob_);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rep_group = li_n_grp"), lines.end());
}

TEST_F(MainWindowTest, ReportAboutAndEditClansOpenTheirDialogs) {
  HeadlessDialog& w = Open();
  std::string report;
  // The callback runs while the text box is open and closes it itself, so report is filled by the
  // time the View click returns.
  backend_.Respond(kTextBoxTemplate, [&](HeadlessDialog& box) {
    report = box.Text(text_box_ids::kText);
    box.Click(kIdOk);
  });
  // Index 3 is Amy, after the three ==> entries.
  ASSERT_TRUE(w.Select(ids::kPlayerList, 3));  // F=>Amy
  ASSERT_TRUE(w.Click(ids::kViewPlayerInfo));
  EXPECT_NE(report.find("money = 250\r\n"), std::string::npos);
  // Amy's only money is 250, so her total assets are 250.000000; the report uses CRLF line ends.
  EXPECT_NE(report.find("\r\nTotal Assets = 250.000000\r\n"), std::string::npos);

  bool about = false;
  backend_.Respond(kAboutBoxTemplate, [&](HeadlessDialog& box) {
    about = true;
    box.PressEnter();
  });
  ASSERT_TRUE(w.ChooseSystemMenuItem(ids::kAboutCommand));
  EXPECT_TRUE(about);

  // The edit dialog adds the clan Zealots with the tag [Z] and is closed with OK; the main combo
  // then lists the new clan last.
  backend_.Respond(kEditClansTemplate, [](HeadlessDialog& edit) {
    edit.Type(edit_clans_ids::kNewName, "Zealots");
    edit.Type(edit_clans_ids::kNewTag, "[Z]");
    edit.Click(edit_clans_ids::kAddClan);
    edit.Click(kIdOk);
  });
  ASSERT_TRUE(w.Click(ids::kEditClans));
  EXPECT_EQ(w.Entries(ids::kClanCombo).back(), "Zealots");
  EXPECT_EQ(backend_.Abandoned(), 0);
}

TEST_F(MainWindowTest, ExitInTheMiddleOfAutomaticMode) {
  HeadlessDialog& w = Open();
  // Clicks that arrive while the mode runs: a validation pass toggled on by
  // hand, then "Exit Automatic Mode".
  backend_.PostClick(ids::kRefreshList);
  backend_.PostClick(ids::kExitAutomaticMode);
  // Automatic mode runs inside this Click, and the two posted clicks are delivered while it runs.
  ASSERT_TRUE(w.Click(ids::kStartAutomaticMode));
  // Both posted clicks were consumed before the mode ended.
  EXPECT_EQ(backend_.Pending(), 0u);
  EXPECT_TRUE(store_->StopRequested);
  // After leaving the mode, auto-validate is off both in the check box and in the store.
  EXPECT_FALSE(w.Checked(ids::kAutoValidate));
  EXPECT_EQ(store_->AutoValidate, 0u);
  EXPECT_TRUE(Exists(program_ + "PlyrList.bin"));
  // The mode changes the process priority, and the last priority set on leaving it is normal
  // again.
  EXPECT_EQ(env_.priorities.back(), ProcessPriority::kNormal);
}

// Every end of the window while the automatic mode runs stops the mode at once:
// its first cycle, in whose scan the end arrives, writes no save file, and the
// destruction saves the roster files. (A close request waits in the queue behind
// the first cycle's scan as a backstop, so that a mode that did not stop ends
// after writing, and the test fails instead of running on.)
TEST_F(MainWindowTest, EndingTheWindowStopsTheAutomaticMode) {
  struct Case {
    const char* label;
    std::function<void(HeadlessBackend&)> end;
  } cases[] = {
      {"Exit", [](HeadlessBackend& b) { b.PostClick(kIdOk); }},
      {"Enter", [](HeadlessBackend& b) { b.Post([](HeadlessDialog& w) { w.PressEnter(); }); }},
      {"Escape", [](HeadlessBackend& b) { b.Post([](HeadlessDialog& w) { w.PressEscape(); }); }},
      {"a close request", [](HeadlessBackend& b) { b.PostClose(); }},
  };
  // Every case builds its own server, environment and window, so files and queue state from one
  // case cannot leak into the next.
  for (const Case& c : cases) {
    ExampleServer server;
    TestEnv env;
    HeadlessBackend backend(env);
    std::unique_ptr<RosterStore> store = MakeRosterStore();
    ZTFileIO io(env);
    QUIL_HelperFuncs helpers(*store, io);
    server.UseIn(*store);
    // Bob's bytes are taken before the mode runs, so any write by the first cycle would show up as
    // a difference.
    const std::string bob_before = ReadBytes(server.bob);
    CRostermillDlg window(backend, *store, io, helpers, env);
    ASSERT_TRUE(LoadRosterAtStartup(window.context()).ok());
    // Twenty empty messages keep the backstop close request that many messages behind the start of
    // the scan.
    for (int i = 0; i < 20; ++i) env.queue.push_back({QueueMessage::kNone, nullptr});
    env.queue.push_back({QueueMessage::kClose, nullptr});
    // Once the main window opens, the callback queues the chosen ending and then starts the mode,
    // so the ending arrives while the mode runs.
    backend.Respond(kMainWindowTemplate, [&](HeadlessDialog& w) {
      c.end(backend);
      w.Click(ids::kStartAutomaticMode);
    });
    window.DoModal();
    // The comparison uses == so that a failure prints the case label, not two whole save files.
    EXPECT_TRUE(ReadBytes(server.bob) == bob_before) << c.label << ": the first cycle wrote a save file";
    EXPECT_TRUE(Exists(server.program + "PlyrList.bin")) << c.label;
    EXPECT_TRUE(Exists(server.program + "ClanList.bin")) << c.label;
    EXPECT_EQ(store->AutoValidate, 0u) << c.label;
    EXPECT_EQ(env.priorities.back(), ProcessPriority::kNormal) << c.label;
  }
}

TEST_F(MainWindowTest, WithoutFactionsNoUpdateStarts) {
  // Removed before Open, so the roster loads with no factions at all.
  std::filesystem::remove(program_ + "QUIL_Factions.txt");
  HeadlessDialog& w = Open();
  const std::string bob_before = ReadBytes(bob_);
  const std::size_t statuses_before = w.Text(ids::kStatusLine).size();
  ASSERT_TRUE(w.Click(ids::kUpdatePlayers));
  ASSERT_TRUE(w.Click(ids::kStartAutomaticMode));
  // One message each comes from Update Players and from Start Automatic Mode, and both name the
  // missing factions.
  ASSERT_EQ(env_.messages.size(), 2u);
  for (const std::string& message : env_.messages) {
    EXPECT_NE(message.find("No factions are loaded"), std::string::npos) << message;
  }
  EXPECT_EQ(ReadBytes(bob_), bob_before);
  EXPECT_EQ(w.Text(ids::kStatusLine).size(), statuses_before);  // no update status
  EXPECT_TRUE(env_.priorities.empty());                          // no cycle began
}

TEST_F(MainWindowTest, ASecondProgramOverTheSameFolderRefusesToStart) {
  Status held;
  // Holding rostermill.lock in the program folder makes that folder look in use by another
  // Rostermill.
  std::unique_ptr<FileLock> other = env_.platform().LockFile(program_ + "rostermill.lock", &held);
  ASSERT_TRUE(other) << held.ToString();
  backend_.Respond(kSplashTemplate, [](HeadlessDialog& splash) { splash.Click(kIdOk); });
  // The app is started from the program folder, with only the accounts folder given in its
  // options.
  env_.current_folder = server_.dir.File("program");
  CRostermillApp app(env_, backend_, AppOptions{"", accounts_});
  EXPECT_FALSE(app.InitInstance());
  // Only the splash opened before the refusal, and the roster was never saved.
  EXPECT_EQ(backend_.Opened(), (std::vector<int>{kSplashTemplate}));
  ASSERT_EQ(env_.messages.size(), 1u);
  EXPECT_NE(env_.messages[0].find("Another Rostermill is running"), std::string::npos) << env_.messages[0];
  EXPECT_FALSE(Exists(program_ + "PlyrList.bin"));
}

TEST_F(MainWindowTest, ClosingSavesBothRosterFiles) {
  Open();
  Close();
  EXPECT_TRUE(Exists(program_ + "ClanList.bin"));
  EXPECT_TRUE(Exists(program_ + "PlyrList.bin"));
  EXPECT_TRUE(store_->StopRequested);
}

// A save file that cannot be written, and roster files that cannot be saved
// when the window closes: the administrator is told, with the files named.
TEST_F(MainWindowTest, FailuresToWriteAreShownNotCoveredByCompletion) {
  HeadlessDialog& w = Open();
  // Auto-validate plus a refresh make Bob a member, so the update has his save to write.
  ASSERT_TRUE(w.Click(ids::kAutoValidate));
  ASSERT_TRUE(w.Click(ids::kRefreshList));
  // Creating Bob's save fails, and so does creating any PlyrList.bin, which later makes the roster
  // save at close fail too.
  env_.fail_open = [this](const std::string& path, FileMode mode) {
    return mode == FileMode::kCreateWrite && (path == bob_ || path.find("PlyrList.bin") != std::string::npos);
  };
  ASSERT_TRUE(w.Click(ids::kUpdatePlayers));
  // The failure is counted in the status line rather than hidden behind "Player Update Complete".
  EXPECT_EQ(w.Text(ids::kStatusLine), "Player Update Complete: 1 save file could not be written");
  ASSERT_EQ(env_.messages.size(), 1u);
  // rfind with position 0 is a prefix test: the message must begin with the count and then Bob's
  // path.
  EXPECT_EQ(env_.messages[0].rfind("1 save file could not be written; each is as it was before the update:\n" +
                                       bob_ + ": not updated:",
                                   0),
            0u)
      << env_.messages[0];

  // Closing the window tries to save the roster, which fails on PlyrList.bin and produces the
  // second message.
  Close();
  ASSERT_EQ(env_.messages.size(), 2u);
  EXPECT_EQ(env_.messages[1].rfind("The roster could not be saved: ", 0), 0u) << env_.messages[1];
  EXPECT_NE(env_.messages[1].find("PlyrList.bin"), std::string::npos) << env_.messages[1];
  EXPECT_FALSE(Exists(program_ + "PlyrList.bin"));
}

// Logoff and shutdown end the process without destroying the window: the
// roster is saved at the session's end, without a message to hold it up.
TEST_F(MainWindowTest, TheEndOfTheSessionSavesTheRoster) {
  HeadlessDialog& w = Open();
  ASSERT_TRUE(w.SelectText(ids::kClanCombo, "Night Hawks"));
  ASSERT_TRUE(w.Click(ids::kAddAll));
  // EndSession saves at once, without closing the window through OK.
  ASSERT_TRUE(w.EndSession());
  EXPECT_TRUE(store_->StopRequested);
  const std::string players = ReadBytes(program_ + "PlyrList.bin");
  // Bob's record carries Night Hawks from Add All, so changes made in the window reach the saved
  // roster.
  EXPECT_NE(players.find("[nh]Bob\n2\nNight Hawks\n"), std::string::npos) << players;
  EXPECT_TRUE(Exists(program_ + "ClanList.bin"));
  EXPECT_TRUE(env_.messages.empty());
}

TEST_F(MainWindowTest, AFailedSaveAtTheSessionsEndHoldsNothingUp) {
  HeadlessDialog& w = Open();
  // With file replacement failing, the save at the session's end fails but still shows no message.
  env_.fail_replace = true;
  ASSERT_TRUE(w.EndSession());
  EXPECT_TRUE(env_.messages.empty());
}

TEST_F(MainWindowTest, AnEmptyClanTableShowsNothing) {
  WriteBytes(program_ + "QUIL_BaseClans.txt", "");
  HeadlessDialog& w = Open();
  EXPECT_EQ(store_->NumClans, 0u);
  // With no clans, neither the player list nor the clan combo gets any entries.
  EXPECT_TRUE(w.Entries(ids::kPlayerList).empty());
  EXPECT_TRUE(w.Entries(ids::kClanCombo).empty());
}

TEST_F(MainWindowTest, ACurrentClanBeyondTheTableBecomesTheLast) {
  HeadlessDialog& w = Open();
  // This makes the current clan index 2.
  ASSERT_TRUE(w.SelectText(ids::kClanCombo, "Night Hawks"));
  store_->NumClans = 2;  // as after removing the last clan
  // RefreshLists clamps the current clan to the last one in the table: index 2 with two clans
  // becomes 1, Freelancer.
  window_->RefreshLists();
  EXPECT_EQ(store_->CurrentClan, 1);
  EXPECT_EQ(w.Text(ids::kClanCombo), "Freelancer");
}

// The whole program on the headless backend: start-up over a server folder,
// validation of a character, a clan edit, the update, and the files on disk.
TEST_F(MainWindowTest, InitInstanceRunsTheProgram) {
  std::vector<int> order;
  backend_.Respond(kSplashTemplate, [&](HeadlessDialog& splash) {
    order.push_back(kSplashTemplate);
    EXPECT_TRUE(Exists(program_ + "QUIL_Factions.txt"));
    EXPECT_EQ(store_->NumClans, 0u);  // the splash comes before the loaders
    splash.Click(kIdOk);
  });
  // Sets Night Hawks' standing with Liberty Navy by releasing the track bar at 75. This ends up as
  // 0.500000 in Bob's save and in ClanList.bin.
  backend_.Respond(kEditClansTemplate, [](HeadlessDialog& edit) {
    edit.SelectText(edit_clans_ids::kClanCombo, "Night Hawks");
    edit.SelectText(edit_clans_ids::kFactionsList, "Liberty Navy");
    edit.ReleaseTrackBar(edit_clans_ids::kFactionRepTrack, 75);
    edit.Click(kIdOk);
  });
  // The script validates Bob, edits the clans, runs the update and exits, all inside the main
  // window.
  backend_.Respond(kMainWindowTemplate, [&](HeadlessDialog& w) {
    order.push_back(kMainWindowTemplate);
    w.SelectText(ids::kClanCombo, "Night Hawks");
    w.SelectText(ids::kAwaitingList, "[nh]Bob");
    w.Click(ids::kValidateSelected);
    w.Click(ids::kEditClans);
    w.Click(ids::kUpdatePlayers);
    w.Click(kIdOk);
  });
  env_.current_folder = server_.dir.File("program");
  CRostermillApp app(env_, backend_, AppOptions{"", accounts_});
  // InitInstance returns false even on this full run, once the main window has closed.
  EXPECT_FALSE(app.InitInstance());
  EXPECT_EQ(order, (std::vector<int>{kSplashTemplate, kMainWindowTemplate}));
  EXPECT_EQ(backend_.Abandoned(), 0);

  std::vector<std::string> lines = ReadCharacterLines(bob_);
  // Bob's house value changed from 0.1 to the clan's new standing, and his rep_group changed to
  // the clan's faction.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "house = 0.500000, li_n_grp"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rep_group = li_n_grp"), lines.end());
  std::string players = ReadBytes(program_ + "PlyrList.bin");
  // The player record ends with the path of Bob's save file.
  EXPECT_NE(players.find("[nh]Bob\n2\nNight Hawks\n" + bob_ + "\n"), std::string::npos) << players;
  std::string clans = ReadBytes(program_ + "ClanList.bin");
  // The clan record holds its name, tag and faction, followed by a line for each faction standing.
  EXPECT_NE(clans.find("Night Hawks,[NH],li_n_grp,0\nli_n_grp,0.500000\n"), std::string::npos) << clans;
}

}  // namespace
}  // namespace rm::test
