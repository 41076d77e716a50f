// The main window, Edit Clans and the whole program as real Windows dialogs
// (run under Wine on Linux), driven with window messages from a timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "operations/program_startup.h"
#include "platform/dialog/win32/win32_backend.h"
#include "platform/fault_injecting_env.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"
#include "tests/ui/example_server.h"
#include "tests/ui/win32/window_driver.h"
#include "ui/arrow_bitmaps.h"
#include "ui/dialog_templates.h"
#include "ui/rostermill_app.h"
#include "ui/rostermill_dlg.h"

namespace rm::test {
namespace {

namespace ids = main_ids;
namespace edit = edit_clans_ids;
using Strings = std::vector<std::string>;

// Wires a roster store, file IO and helpers to an example server and runs the real main window;
// the members depend on each other, so their declaration order is their construction order:
// server_ before the string references into it, env_ and store_ before io_ and helpers_.
class MainWindowWin32Test : public ::testing::Test {
 protected:
  MainWindowWin32Test() { server_.UseIn(*store_); }

  // A first step: waits until the main window shows its filled lists.
  WindowDriver::Step MainWindowShown() {
    // The driver calls a step again until it returns true, so this one keeps setting main_ and
    // waits until the player list has entries.
    return [this] {
      main_ = FindDialog("Rostermill");
      return main_ && !ListEntries(main_, ids::kPlayerList).empty();
    };
  }

  // Runs the main window modally while the driver works through its steps.
  int RunMainWindow() {
    CRostermillDlg window(backend_, *store_, io_, helpers_, env_);
    // The roster is loaded and the driver's timer started before DoModal, so the steps run inside
    // the modal loop; Finished checks that every step returned true before the window closed.
    LoadRosterAtStartup(window.context());
    driver_.Start();
    int result = window.DoModal();
    driver_.Stop();
    EXPECT_TRUE(driver_.Finished());
    return result;
  }

  ExampleServer server_;
  std::string& program_ = server_.program;
  std::string& accounts_ = server_.accounts;
  std::string& bob_ = server_.bob;
  TestEnv env_;
  Win32DialogBackend backend_{DrawArrowBitmap};
  std::unique_ptr<RosterStore> store_ = MakeRosterStore();
  ZTFileIO io_{env_};
  QUIL_HelperFuncs helpers_{*store_, io_};
  WindowDriver driver_;
  HWND main_ = nullptr;
};

TEST_F(MainWindowWin32Test, TheInitialScanFillsTheListsWithMarkers) {
  driver_.Then(MainWindowShown()).Then([this] {
    // Each player entry is its name behind a marker that changes with the player's state, as
    // ValidatingFromAwaitingValidation shows with Kim going from ==> to M=>.
    EXPECT_EQ(ListEntries(main_, ids::kPlayerList), (Strings{"==>[nh]Bob", "==>[NH]Kim", "==>[SE]Zed", "F=>Amy"}));
    EXPECT_EQ(ComboEntries(main_, ids::kClanCombo), (Strings{"Admin", "Freelancer", "Night Hawks"}));
    EXPECT_EQ(ItemText(main_, ids::kClanCombo), "Admin");
    EXPECT_EQ(ListEntries(main_, ids::kAwaitingList), (Strings{"[SE]Zed"}));
    EXPECT_TRUE(ListEntries(main_, ids::kMembersList).empty());
    EXPECT_EQ(ListSelection(main_, ids::kPlayerList), 0);
    EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(main_, ids::kBankCrc)));
    char about[64] = {};
    ::GetMenuStringA(::GetSystemMenu(main_, FALSE), ids::kAboutCommand, about, sizeof about, MF_BYCOMMAND);
    // The dialog appends its About item to the system menu.
    EXPECT_STREQ(about, "&About Rostermill...");
    EXPECT_NE(::SendMessageA(main_, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_NE(::SendMessageA(main_, WM_QUERYDRAGICON, 0, 0), 0);
    // The arrow buttons show the bitmaps the program draws.
    EXPECT_NE(::SendMessageA(::GetDlgItem(main_, ids::kAddToClan), BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
    Click(main_, kIdOk);
    return true;
  });
  EXPECT_EQ(RunMainWindow(), kIdOk);
  // Closing with OK saves both roster files and asks the store to stop.
  EXPECT_TRUE(Exists(program_ + "ClanList.bin"));
  EXPECT_TRUE(Exists(program_ + "PlyrList.bin"));
  EXPECT_TRUE(store_->StopRequested);
}

// The system's message at the end of the session saves the roster: the process
// ends after it without the window's destruction.
TEST_F(MainWindowWin32Test, TheEndOfTheSessionSavesTheRoster) {
  driver_.Then(MainWindowShown()).Then([this] {
    EXPECT_TRUE(SelectComboText(main_, ids::kClanCombo, "Night Hawks"));
    Click(main_, ids::kAddAll);
    // Add All alone writes nothing: the player file is absent until the session-end message below.
    EXPECT_FALSE(Exists(program_ + "PlyrList.bin"));
    ::SendMessageA(main_, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    // SendMessageA returns after the window has handled WM_ENDSESSION, so the file can be read at
    // once.
    const std::string players = ReadBytes(program_ + "PlyrList.bin");
    EXPECT_NE(players.find("[nh]Bob\n2\nNight Hawks\n"), std::string::npos) << players;
    Click(main_, kIdOk);
    return true;
  });
  RunMainWindow();
}

TEST_F(MainWindowWin32Test, ValidatingFromAwaitingValidation) {
  driver_.Then(MainWindowShown()).Then([this] {
    EXPECT_TRUE(SelectComboText(main_, ids::kClanCombo, "Night Hawks"));
    // Bob's lower-case tag still lists him among Night Hawks' candidates next to Kim's upper-case
    // one.
    EXPECT_EQ(ListEntries(main_, ids::kAwaitingList), (Strings{"[nh]Bob", "[NH]Kim"}));
    EXPECT_TRUE(SelectListText(main_, ids::kAwaitingList, "[NH]Kim"));
    Click(main_, ids::kValidateSelected);
    EXPECT_EQ(ListEntries(main_, ids::kMembersList), (Strings{"[NH]Kim"}));
    EXPECT_EQ(ListEntries(main_, ids::kAwaitingList), (Strings{"[nh]Bob"}));
    // Kim moves to the end with a new marker: the list is ordered by the shown text, markers
    // included.
    EXPECT_EQ(ListEntries(main_, ids::kPlayerList), (Strings{"==>[nh]Bob", "==>[SE]Zed", "F=>Amy", "M=>[NH]Kim"}));
    Click(main_, ids::kAddAll);
    EXPECT_EQ(ListEntries(main_, ids::kMembersList), (Strings{"[nh]Bob", "[NH]Kim"}));
    EXPECT_TRUE(ListEntries(main_, ids::kAwaitingList).empty());
    Click(main_, kIdOk);
    return true;
  });
  RunMainWindow();
  std::string players = ReadBytes(program_ + "PlyrList.bin");
  // Bob's record is followed by bob_, the path of his character file on the example server.
  EXPECT_NE(players.find("[nh]Bob\n2\nNight Hawks\n" + bob_ + "\n"), std::string::npos) << players;
}

TEST_F(MainWindowWin32Test, EditClansAddsAndRemovesAClanAndSetsAReputation) {
  HWND edit = nullptr;
  driver_.Then(MainWindowShown())
      .Then([this] {
        // This Click enters the Edit Clans modal loop and the driver keeps ticking inside it, so
        // the next four steps run before this lambda goes on.
        Click(main_, ids::kEditClans);  // returns when Edit Clans has closed
        EXPECT_EQ(ComboEntries(main_, ids::kClanCombo), (Strings{"Admin", "Freelancer", "Night Hawks", "Wardens"}));
        Click(main_, kIdOk);
        return true;
      })
      .Then([&] {
        edit = FindDialog("Edit Clans");
        return edit && !ListEntries(edit, edit::kFactionsList).empty();
      })
      .Then([&] {
        EXPECT_EQ(ListEntries(edit, edit::kFactionsList), (Strings{"Admins", "Liberty Navy", "Neutral"}));
        for (const char* name : {"Zealots", "Wardens"}) {
          Type(edit, edit::kNewName, name);
          // Tags are built from the first letter, giving [Z] and [W].
          Type(edit, edit::kNewTag, std::string("[") + name[0] + "]");
          Click(edit, edit::kAddClan);
        }
        // New clans are appended after the existing ones, not sorted.
        EXPECT_EQ(ComboEntries(edit, edit::kClanCombo), (Strings{"Admin", "Freelancer", "Night Hawks", "Zealots", "Wardens"}));
        EXPECT_TRUE(SelectComboText(edit, edit::kClanCombo, "Zealots"));
        EXPECT_EQ(ItemText(edit, edit::kTag), "[Z]");
        // Removing the selected Zealots leaves Wardens, which later shows in the main window's
        // combo.
        Click(edit, edit::kRemoveClan);
        EXPECT_EQ(ComboEntries(edit, edit::kClanCombo), (Strings{"Admin", "Freelancer", "Night Hawks", "Wardens"}));

        EXPECT_TRUE(SelectComboText(edit, edit::kClanCombo, "Night Hawks"));
        EXPECT_EQ(ItemText(edit, edit::kTag), "[NH]");
        EXPECT_EQ(ItemText(edit, edit::kMainFactionText), "Liberty Navy");
        EXPECT_TRUE(SelectListText(edit, edit::kFactionsList, "Liberty Navy"));
        // Position 75 is the figure kRepFigures stores as 0.49999997f and shows as 0.500000.
        ReleaseTrackBar(edit, edit::kFactionRepTrack, 75);
        EXPECT_EQ(ItemText(edit, edit::kRepText), "0.500000");
        // "Set All Reps" asks first; this run answers "No" (a third modal level).
        ReleaseTrackBar(edit, edit::kAllRepsTrack, 10);
        return true;
      })
      .Then([] {
        // Returns false until the question appears, so the driver retries; Cancel is the No
        // answer.
        HWND question = FindDialogWithText("Are you sure you want to do that?");
        if (!question) return false;
        Click(question, kIdCancel);
        return true;
      })
      .Then([&] {
        // OK ends Edit Clans, which lets the Click in the second step return.
        Click(edit, kIdOk);
        return true;
      });
  RunMainWindow();
  // The store keeps the unrounded float from position 75, while ClanList.bin below shows it with
  // six places.
  EXPECT_FLOAT_EQ(store_->ClanRep[2][0], 0.49999997f);
  EXPECT_FLOAT_EQ(store_->ClanRep[2][1], 0.0f);  // "No" left the other reputations
  std::string clans = ReadBytes(program_ + "ClanList.bin");
  EXPECT_NE(clans.find("Night Hawks,[NH],li_n_grp,0\nli_n_grp,0.500000\n"), std::string::npos) << clans;
  EXPECT_NE(clans.find("Wardens,[W],li_n_grp,0\n"), std::string::npos) << clans;
  // The removed clan leaves no trace in the saved file.
  EXPECT_EQ(clans.find("Zealots"), std::string::npos) << clans;
}

TEST_F(MainWindowWin32Test, ExitAutomaticModeIsHandledInsideTheRunningMode) {
  bool mode_returned = false;
  driver_.Then(MainWindowShown())
      .Then([&] {
        Click(main_, ids::kStartAutomaticMode);  // runs until "Exit Automatic Mode"
        mode_returned = true;
        // Reached only after the mode has ended, and by then the automatic validation box is
        // unchecked again.
        EXPECT_FALSE(IsChecked(main_, ids::kAutoValidate));
        Click(main_, kIdOk);
        return true;
      })
      .Then([&] {
        // Runs while the Click in the previous step is still inside the mode.
        EXPECT_TRUE(IsChecked(main_, ids::kAutoValidate));  // the mode validates automatically
        Click(main_, ids::kExitAutomaticMode);
        return true;
      });
  RunMainWindow();
  EXPECT_TRUE(mode_returned);
  EXPECT_TRUE(store_->StopRequested);
  EXPECT_EQ(store_->AutoValidate, 0u);
  // The last priority change restores the normal process priority.
  EXPECT_EQ(env_.priorities.back(), ProcessPriority::kNormal);
  std::vector<std::string> lines = ReadCharacterLines(bob_);
  // The mode wrote Bob's reputation group into his character file.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rep_group = li_n_grp"), lines.end());
}

TEST_F(MainWindowWin32Test, InitInstanceShowsTheSplashThenTheMainWindow) {
  driver_
      .Then([] {
        HWND splash = FindDialogWithText("Continue");
        if (!splash) return false;
        // The main window does not exist while the splash is up.
        EXPECT_EQ(FindDialog("Rostermill"), nullptr);
        Click(splash, kIdOk);
        return true;
      })
      .Then(MainWindowShown())
      .Then([this] {
        EXPECT_TRUE(SelectComboText(main_, ids::kClanCombo, "Night Hawks"));
        EXPECT_TRUE(SelectListText(main_, ids::kAwaitingList, "[nh]Bob"));
        Click(main_, ids::kValidateSelected);
        Click(main_, ids::kUpdatePlayers);
        // Update Players reports in the status line; the checks after the run read Bob's rewritten
        // character file.
        EXPECT_EQ(ItemText(main_, ids::kStatusLine), "Player Update Complete");
        Click(main_, kIdOk);
        return true;
      });
  // The first AppOptions field is empty and the env's current folder is the example server's
  // program folder, which is where PlyrList.bin is read from below.
  env_.current_folder = server_.dir.File("program");
  CRostermillApp app(env_, backend_, AppOptions{"", accounts_});
  driver_.Start();
  // InitInstance returns false once the splash and the main window have both been closed.
  EXPECT_FALSE(app.InitInstance());
  driver_.Stop();
  EXPECT_TRUE(driver_.Finished());
  std::vector<std::string> lines = ReadCharacterLines(bob_);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "rep_group = li_n_grp"), lines.end());
  std::string players = ReadBytes(program_ + "PlyrList.bin");
  EXPECT_NE(players.find("[nh]Bob\n2\nNight Hawks\n" + bob_ + "\n"), std::string::npos) << players;
}

}  // namespace
}  // namespace rm::test
