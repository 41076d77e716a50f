#include "operations/server_scan.h"

#include "operations/player_update.h"
#include "operations/program_startup.h"
#include "playerfiles/character_lines.h"
#include "streams/flag_bits.h"
#include "tests/operations/operations_fixture.h"

namespace rm::test {
namespace {

namespace fs = std::filesystem;

using ServerScanTest = OperationsTest;

TEST_F(ServerScanTest, NewCharactersJoinTheRosterUnderUniqueNames) {
  AddCharacter("acct1", "a.fl", "Bob");
  AddCharacter("acct1", "b.fl", "Bob");
  AddCharacter("acct2", "c.fl", "Bob");
  AddCharacter("acct2", "d.fl", "mzzzzz");
  AddCharacter("acct2", "e.fl", "bob");
  store_->WindowShown = true;
  EXPECT_EQ(ScanServer(context_), ScanResult::kCompleted);
  ASSERT_EQ(store_->NumPlayers, 5u);
  const char* names[] = {"Bob", "Bob.", "Bob..", "mzzzzz.", "bob"};
  for (uint32_t p = 0; p < 5; ++p) {
    EXPECT_EQ(store_->PlayerName[p], names[p]);
    EXPECT_EQ(store_->PlayerStatus[p], StatusUnassigned);
    EXPECT_EQ(store_->PlayerClan[p], "Freelancer");
    EXPECT_GT(store_->Lines[p].Count(), 0u);
  }
  EXPECT_EQ(store_->PlayerFile[1], server_.root() + "acct1" + kPathSeparator + "b.fl");
  EXPECT_EQ(window_.statuses.front(), "Player #   0--> Bob");
  EXPECT_EQ(window_.statuses[1], "Player #   1--> Bob");  // shown as decoded
  EXPECT_EQ(window_.statuses.back(), "Scan Complete. 5 players found.");
  EXPECT_EQ(window_.refreshes, 1);
  EXPECT_EQ(store_->NumAccountFolders, 2u);
  EXPECT_EQ(store_->AccountFolders[0], server_.root() + "acct1" + kPathSeparator);
}

TEST_F(ServerScanTest, OnlyLargeEnoughDotFlFilesAreCharacters) {
  AddCharacter("acct", "good.fl", "Good");
  server_.AddCharacter("acct", "upper.FL", "Upper");
  server_.AddFile("acct", "small.fl", std::string(2046, 'x'));
  server_.AddFile("acct", "edge.fl", std::string(2047, 'x'));  // collected, but too short to read
  server_.AddCharacter("acct", "notes.txt", "Notes");
  server_.AddFile("", "stray-file", "");  // size 0 below the root: an "account folder"
  EXPECT_EQ(ScanServer(context_), ScanResult::kCompleted);
  EXPECT_EQ(store_->NumCharFiles, 2u);
  ASSERT_EQ(store_->NumPlayers, 1u);
  EXPECT_EQ(store_->PlayerName[0], "Good");
  EXPECT_TRUE(window_.statuses.empty());  // the window has not painted yet
  EXPECT_EQ(window_.refreshes, 0);
}

TEST_F(ServerScanTest, KnownPlayersKeepTheirStateAndVanishedOnesGo) {
  std::string bob = AddCharacter("acct", "bob.fl", "[NH]Bob");
  AddCharacter("acct", "amy.fl", "Amy");
  store_->NumPlayers = 3;
  store_->InitPlayerSlot(0, "Gone", server_.root() + "nowhere.fl", "Freelancer", StatusValidated);
  store_->InitPlayerSlot(1, "[NH]Bob", bob, "Hawks", StatusPending);
  store_->InitPlayerSlot(2, "Unseen", bob, "Freelancer", StatusValidated);  // its file holds another name
  EXPECT_EQ(ScanServer(context_), ScanResult::kCompleted);
  ASSERT_EQ(store_->NumPlayers, 2u);
  EXPECT_EQ(store_->PlayerName[0], "[NH]Bob");
  EXPECT_EQ(store_->PlayerStatus[0], StatusPending);  // AutoValidate is 0
  EXPECT_EQ(store_->PlayerClan[0], "Hawks");
  EXPECT_EQ(store_->PlayerName[1], "Amy");

  store_->AutoValidate = 1;
  ScanServer(context_);
  EXPECT_EQ(store_->PlayerStatus[0], StatusValidated);
  EXPECT_EQ(store_->PlayerStatus[1], StatusUnassigned);  // new players are never promoted
}

TEST_F(ServerScanTest, EndsWithItsMessages) {
  struct Case {
    const char* name;
    void (*build)(ServerBuilder&);
    const char* message;
  } cases[] = {
      {"no entries", [](ServerBuilder&) {}, "No server files found on this computer, aborting scan."},
      {"no folders", [](ServerBuilder& s) { s.AddFile("", "file.txt", "x"); },
       "No player folders found on this server, aborting scan."},
      {"no characters", [](ServerBuilder& s) { s.AddFile("acct", "a.txt", "x"); },
       "No players found on this server, aborting scan."},
      {"1000 entries",
       [](ServerBuilder& s) {
         for (int i = 0; i < 1000; ++i) s.AddAccount("a" + std::to_string(i));
       },
       "More than 1000 players found on this server, aborting scan."},
  };
  for (const Case& c : cases) {
    TempDir root;
    ServerBuilder server(root.path());
    c.build(server);
    store_->AccountsRoot = root.path();
    store_->NumPlayers = 1;
    store_->PlayerName[0] = "Kept";
    env_.messages.clear();
    EXPECT_EQ(ScanServer(context_), ScanResult::kAborted) << c.name;
    ASSERT_EQ(env_.messages.size(), 1u) << c.name;
    EXPECT_EQ(env_.messages[0], c.message);
    EXPECT_EQ(store_->NumPlayers, 1u) << c.name;
  }
}

TEST_F(ServerScanTest, AThousandCharacterFilesEndTheScan) {
  // Fewer than 1000 entries in any folder, but 1000 character files in all.
  for (int i = 0; i < 1000; ++i) {
    server_.AddFile(i < 500 ? "acct1" : "acct2", "c" + std::to_string(i) + ".fl", std::string(2100, 'x'));
  }
  store_->NumPlayers = 1;
  store_->InitPlayerSlot(0, "Kept", server_.root() + "acct1" + kPathSeparator + "c0.fl", "Freelancer", 2);
  EXPECT_EQ(ScanServer(context_), ScanResult::kAborted);
  EXPECT_EQ(env_.messages, (std::vector<std::string>{"More than 1000 players found on this server, aborting scan."}));
  EXPECT_EQ(store_->NumPlayers, 1u);
  EXPECT_EQ(store_->NumCharFiles, 1000u);
  // 999 of them are scanned.
  std::filesystem::remove(server_.root() + "acct2" + kPathSeparator + "c999.fl");
  env_.messages.clear();
  EXPECT_EQ(ScanServer(context_), ScanResult::kCompleted);
  EXPECT_TRUE(env_.messages.empty());
}

TEST_F(ServerScanTest, NineHundredNinetyNineEntriesAreScanned) {
  for (int i = 0; i < 998; ++i) server_.AddAccount("a" + std::to_string(i));
  AddCharacter("z-last", "c.fl", "Last");
  EXPECT_EQ(ScanServer(context_), ScanResult::kCompleted);
  EXPECT_EQ(store_->NumPlayers, 1u);
}

TEST_F(ServerScanTest, AnEmptyRootOffersTheFileDialog) {
  TempDir empty;
  std::string real_root = store_->AccountsRoot;
  AddCharacter("acct", "a.fl", "Amy");
  store_->AccountsRoot = empty.path();
  env_.file_dialog_answers.push_back({true, real_root + "accounts.cfg"});
  EXPECT_EQ(ScanServer(context_), ScanResult::kCompleted);
  ASSERT_EQ(env_.file_dialogs.size(), 1u);
  const FileDialogRequest& request = env_.file_dialogs[0];
  EXPECT_TRUE(request.open);
  EXPECT_EQ(request.title, "Find MP files");
  EXPECT_EQ(request.default_file, "accounts.cfg");
  EXPECT_EQ(request.filter, "Configuration (*.cfg)|*.cfg|All Files (*.*)|*.*|");
  EXPECT_EQ(request.flags, 6u);
  EXPECT_EQ(store_->AccountsRoot, real_root);
  EXPECT_EQ(store_->NumPlayers, 1u);

  store_->AccountsRoot = empty.path();
  EXPECT_EQ(ScanServer(context_), ScanResult::kAborted);  // cancelled
  EXPECT_EQ(env_.messages.size(), 2u);
}

TEST_F(ServerScanTest, StopRequestedEndsTheScanWithoutRemovals) {
  AddCharacter("acct", "a.fl", "Amy");
  AddCharacter("acct", "b.fl", "Ben");
  store_->NumPlayers = 1;
  store_->PlayerName[0] = "Gone";
  store_->PlayerFile[0] = server_.root() + "nowhere.fl";
  // The folder's message and the first file's message are handled, then "Exit
  // Automatic Mode" arrives while the second file is due.
  env_.queue.push_back({});
  env_.queue.push_back({});
  env_.queue.push_back({QueueMessage::kDispatched, [this] { ExitAutomaticMode(context_); }});
  EXPECT_EQ(ScanServer(context_), ScanResult::kStopped);
  EXPECT_EQ(store_->NumPlayers, 2u);  // Gone stays, Amy was added, Ben not reached
  EXPECT_EQ(store_->PlayerName[1], "Amy");
  EXPECT_TRUE(test::Exists(store_->PlayerListPath));  // written by Exit Automatic Mode

  // A close request stops the scan the same way.
  env_.queue.push_back({QueueMessage::kClose, nullptr});
  store_->StopRequested = false;
  EXPECT_EQ(ScanServer(context_), ScanResult::kStopped);
  EXPECT_TRUE(store_->StopRequested);
  EXPECT_EQ(ScanServerCommand(context_), ScanResult::kCompleted);  // the button clears the flag
}

TEST_F(ServerScanTest, PausesFollowPlayerDelay) {
  AddCharacter("acct", "a.fl", "Amy");
  AddCharacter("acct", "b.fl", "Ben");
  // An account folder without entries costs neither a pause nor a message.
  server_.AddAccount("empty");
  store_->PlayerDelayMs = 150;
  ScanServer(context_);
  EXPECT_EQ(env_.sleeps, (std::vector<uint32_t>{15, 150, 150}));
  EXPECT_EQ(env_.pumps, 3);
}

TEST_F(ServerScanTest, ASecondScanFromAHandlerIsIgnored) {
  AddCharacter("acct", "a.fl", "Amy");
  ScanResult nested = ScanResult::kCompleted;
  env_.queue.push_back({QueueMessage::kDispatched, [&] { nested = ScanServerCommand(context_); }});
  EXPECT_EQ(ScanServerCommand(context_), ScanResult::kCompleted);
  EXPECT_EQ(nested, ScanResult::kBusy);
}

TEST_F(ServerScanTest, UnsafeNameBytesBecomeUnderscores) {
  AddCharacter("acct", "a.fl", std::string("Evil\n1 -> x;y\x7f", 15));
  ScanServer(context_);
  ASSERT_EQ(store_->NumPlayers, 1u);
  EXPECT_EQ(store_->PlayerName[0], "Evil_1 -> x_y_");
}

TEST_F(ServerScanTest, AFullRosterSkipsNewCharacters) {
  std::string keep = AddCharacter("acct", "keep.fl", "Keep");
  AddCharacter("acct", "new1.fl", "New1");
  AddCharacter("acct", "new2.fl", "New2");
  store_->NumPlayers = kMaxPlayers;
  for (uint32_t p = 0; p < kMaxPlayers; ++p) {
    store_->PlayerName[p] = p == 0 ? "Keep" : "Old" + std::to_string(p);
    store_->PlayerFile[p] = keep;
  }
  // The scan of the window's initialisation says nothing of it.
  store_->WindowShown = false;
  auto full_messages = [this] {
    int count = 0;
    for (const std::string& text : window_.problems) count += text.rfind("Roster full", 0) == 0;
    for (const std::string& text : window_.statuses) count += text.rfind("Roster full", 0) == 0;
    return count;
  };
  for (uint32_t p = 0; p < kMaxPlayers; ++p) store_->PlayerFileSeen[p] = SaveFileSeen::kNotMet;
  ScanServer(context_);
  EXPECT_EQ(full_messages(), 0);
  // Later scans say it once each.
  store_->NumPlayers = kMaxPlayers;
  for (uint32_t p = 0; p < kMaxPlayers; ++p) {
    store_->PlayerName[p] = p == 0 ? "Keep" : "Old" + std::to_string(p);
    store_->PlayerFile[p] = keep;
  }
  store_->WindowShown = true;
  EXPECT_EQ(ScanServer(context_), ScanResult::kCompleted);
  EXPECT_EQ(full_messages(), 1);
  ASSERT_EQ(store_->NumPlayers, 1u);  // the unseen old players were removed afterwards
  EXPECT_EQ(store_->PlayerName[0], "Keep");
  ScanServer(context_);  // now there is room
  EXPECT_EQ(store_->NumPlayers, 3u);
}

// A known character met in another file than its recorded one keeps its path,
// and the update leaves it out, so that one character's lines never land in
// another character's file.
TEST_F(ServerScanTest, AMovedCharacterIsNotWrittenIntoItsOldFile) {
  std::string old_file = AddCharacter("b-old", "bob.fl", "Ann");
  std::string new_file = AddCharacter("a-new", "bob.fl", "Bob");
  store_->NumPlayers = 1;
  store_->PlayerName[0] = "Bob";
  store_->PlayerFile[0] = old_file;
  store_->PlayerClan[0] = "Hawks";
  store_->PlayerStatus[0] = StatusValidated;
  ScanServer(context_);
  uint32_t bob = Find("Bob");
  ASSERT_NE(bob, NotFound);
  EXPECT_EQ(store_->PlayerFile[bob], old_file);
  EXPECT_EQ(store_->PlayerFileSeen[bob], SaveFileSeen::kInOtherFile);
  RunPlayerUpdate(context_);
  // The old file still belongs to Ann (who is a player of her own now).
  std::vector<std::string> lines = ReadCharacterLines(old_file);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[1], "name = " + EncodeHexName("Ann"));
  EXPECT_NE(Find("Ann"), NotFound);
}

TEST_F(ServerScanTest, EachCharacterFileIsReadOnceFromStartUpToTheEndOfTheFirstScan) {
  // PlyrList.bin names two of the three characters; start-up and the initial
  // sequence read each file once, whether the roster knew it or not.
  const std::string amy = AddCharacter("acct", "amy.fl", "Amy");
  const std::string bob = AddCharacter("acct", "bob.fl", "Bob");
  const std::string cid = AddCharacter("acct2", "cid.fl", "Cid");
  WriteBytes(store_->PlayerListPath, "1.101\n2\nAmy\n2\nFreelancer\n" + amy + "\nBob\n2\nFreelancer\n" + bob + "\n");
  LoadRosterAtStartup(context_);
  RunInitialSequence(context_, false);
  ASSERT_EQ(store_->NumPlayers, 3u);
  for (const std::string& file : {amy, bob, cid}) EXPECT_EQ(env_.reads[file], 1) << file;
  EXPECT_EQ(NameOfLines(store_->Lines[Find("Amy")]), "Amy");
}

TEST_F(ServerScanTest, PlayersTheFirstScanDidNotMeetGetTheirLinesAfterIt) {
  // A scan that ends at its message leaves the roster of PlyrList.bin as it is,
  // with each player's lines read from its file.
  const std::string amy = AddCharacter("acct", "amy.fl", "Amy");
  WriteBytes(store_->PlayerListPath, "1.101\n1\nAmy\n2\nFreelancer\n" + amy + "\n");
  fs::rename(dir_.File("accounts"), dir_.File("elsewhere"));
  fs::create_directory(dir_.File("accounts"));
  store_->PlayerListPath = store_->ProgramFolder + "PlyrList.bin";
  const std::string moved = dir_.File("elsewhere") + kPathSeparator + "acct" + kPathSeparator + "amy.fl";
  WriteBytes(store_->PlayerListPath, "1.101\n1\nAmy\n2\nFreelancer\n" + moved + "\n");
  LoadRosterAtStartup(context_);
  EXPECT_EQ(RunInitialSequence(context_, false), ScanResult::kAborted);
  ASSERT_EQ(store_->NumPlayers, 1u);
  EXPECT_EQ(NameOfLines(store_->Lines[0]), "Amy");
  EXPECT_EQ(env_.reads[moved], 1);
}

}  // namespace
}  // namespace rm::test
