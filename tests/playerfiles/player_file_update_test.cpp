/*
 * Checks UpdatePlayerFile, which rewrites a parsed character file so its house lines and rep_group
 * line match the player's clan, and AddHouseLines, which produces the house lines for one slot.
 * The fixture fills a RosterStore with five factions and two clans, writes a character file and
 * parses it into slot 0. The update therefore works from the slot's line table and from the length
 * and hash recorded by that read. The tests cover the written layout, previews through dry_run,
 * the keep_old_version callback that must succeed before a file is replaced, and the cases that
 * leave the file as it was.
 */
#include "playerfiles/player_file_update.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/env.h"
#include "platform/fault_injecting_env.h"
#include "playerfiles/character_lines.h"
#include "playerfiles/save_file_io.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_env.h"

namespace rm {
namespace {

using Lines = std::vector<std::string>;
using test::EncodeHexName;
using test::ReadBytes;
using test::ReadCharacterLines;

class PlayerFileUpdateTest : public ::testing::Test {
 public:
  PlayerFileUpdateTest() {
    RosterStore& s = *store_;
    s.NumFactions = 5;
    const char* nicks[] = {"li_n_grp", "br_n_grp", "ku_n_grp", "rh_n_grp", "fc_x_grp"};
    for (uint32_t f = 0; f < 5; ++f) s.FactionNick[f] = nicks[f];
    s.NumClans = 2;
    s.ClanName[0] = "Freelancer";
    s.ClanMainFaction[0] = "fc_x_grp";
    s.ClanName[1] = "Sentinels";
    s.ClanTag[1] = "[SE]";
    s.ClanMainFaction[1] = "li_n_grp";
    // Sentinels gets 0.91 minus 0.5 per faction, giving 0.91, 0.41, -0.09, -0.59 and -1.09, which
    // SentinelBlock writes with six decimals. Freelancer has 0 for each faction.
    for (uint32_t f = 0; f < 5; ++f) {
      s.ClanRep[0][f] = 0.0f;
      s.ClanRep[1][f] = 0.91f - 0.5f * static_cast<float>(f);
    }
  }

  // Writes a character file, makes it player 0 of the given clan and status and
  // parses it into the player's line table.
  std::string AddPlayer(const std::string& name, const Lines& lines, const std::string& clan = "Sentinels",
                        uint32_t status = StatusValidated, bool scrambled = true) {
    // Every call reuses the one file char.fl, so adding a player again overwrites the last one.
    path_ = dir_.File("char.fl");
    test::WriteCharacterFile(path_, name, lines, scrambled);
    RosterStore& s = *store_;
    s.NumPlayers = 1;
    // The parse into slot 0 records the length and hash that the update later compares against the
    // file on disk.
    s.InitPlayerSlot(0, name, path_, clan, status);
    EXPECT_EQ(ParseCharacterFileToSlot(s, io_, path_, 0).name, name);
    return path_;
  }

  // Returns only the result, dropping the status that the full outcome also carries.
  UpdateResult Update() { return UpdatePlayerFile(*store_, io_, helpers_, path_, 0).result; }

  // The house lines follow faction order, and the rep_group is the clan's main faction.
  static Lines SentinelBlock() {
    return {"house = 0.910000, li_n_grp", "house = 0.410000, br_n_grp", "house = -0.090000, ku_n_grp",
            "house = -0.590000, rh_n_grp", "house = -1.090000, fc_x_grp", "rep_group = li_n_grp"};
  }
  static Lines FreelancerBlock() {
    return {"house = 0.000000, li_n_grp", "house = 0.000000, br_n_grp", "house = 0.000000, ku_n_grp",
            "house = 0.000000, rh_n_grp", "house = 0.000000, fc_x_grp", "rep_group = fc_x_grp"};
  }
  // The lines of the file at path_ without its padding line.
  Lines FileLines() {
    Lines lines = ReadCharacterLines(path_);
    // The helper's padding line starts with "; " and is dropped here, so the expected lines need
    // not spell it out.
    if (!lines.empty() && lines.back().starts_with("; ")) lines.pop_back();
    return lines;
  }
  static Lines Concat(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }

  test::TestEnv env_;
  ZTFileIO io_{env_};
  std::unique_ptr<RosterStore> store_ = MakeRosterStore();
  // helpers_ is built from store_ and io_, so both are declared before it.
  QUIL_HelperFuncs helpers_{*store_, io_};
  test::TempDir dir_;
  std::string path_;
};

TEST_F(PlayerFileUpdateTest, AddHouseLinesWritesOneLinePerFactionOfTheClan) {
  store_->PlayerClan[2] = "Sentinels";
  AddHouseLines(*store_, io_, helpers_, 2);
  Lines expected = SentinelBlock();
  // AddHouseLines writes only the house lines; the rep_group line is not part of its output.
  expected.pop_back();
  EXPECT_EQ(Lines(io_.OutputLines().begin(), io_.OutputLines().end()), expected);
  // Output lines build up across calls, so they are cleared before the second one.
  io_.ClearOutputLines();
  // A clan missing from the clan table gives no lines at all.
  store_->PlayerClan[2] = "Nobody";
  AddHouseLines(*store_, io_, helpers_, 2);
  EXPECT_TRUE(io_.OutputLines().empty());
}

TEST_F(PlayerFileUpdateTest, ReplacesTheStandingAtThePlaceOfTheFirstHouseLine) {
  AddPlayer("[SE]Joe", {"rep_group = old_grp", "rank = 5", "house = 0.1, li_n_grp", "money = 5",
                        "house = 0.2, br_n_grp", "rep_group = other_grp", "house = 0.3, ku_n_grp",
                        "cargo = 2158707079, 3", "ship_archetype = 3076647239"});
  ASSERT_EQ(Update(), UpdateResult::kWritten);
  // The output is scrambled, so it starts with FLS1 rather than with the [Player] header.
  EXPECT_EQ(ReadBytes(path_).substr(0, 4), "FLS1");
  // Every house and rep_group line is taken out wherever it stood. The clan's block goes in at the
  // first house line, after rank = 5 and ahead of money = 5, and the other lines keep their order.
  EXPECT_EQ(FileLines(), Concat({{"[Player]", "name = " + EncodeHexName("[SE]Joe"), "rank = 5"},
                                 SentinelBlock(),
                                 {"money = 5", "cargo = 2158707079, 3", "ship_archetype = 3076647239"}}));
  // The line table still holds the lines as read, and a second update would
  // write the same file: it leaves the file as it is.
  EXPECT_EQ(store_->Lines[0].Count(), 12u);
  const std::string first = ReadBytes(path_);
  ASSERT_EQ(Update(), UpdateResult::kUnchanged);
  EXPECT_EQ(ReadBytes(path_), first);
}

TEST_F(PlayerFileUpdateTest, AFileThatHoldsTheUpdateAlreadyIsNeitherKeptNorRewritten) {
  AddPlayer("[SE]Joe", {"house = 0.1, li_n_grp"});
  ASSERT_EQ(Update(), UpdateResult::kWritten);
  ASSERT_EQ(ParseCharacterFileToSlot(*store_, io_, path_, 0).name, "[SE]Joe");  // as the next scan reads it
  UpdateFileOptions options;
  int kept = 0;
  // The counter shows that an unchanged file never reaches keep_old_version.
  options.keep_old_version = [&kept](const std::string&, std::string_view, std::string_view) {
    ++kept;
    return Status::Ok();
  };
  EXPECT_EQ(UpdatePlayerFile(*store_, io_, helpers_, path_, 0, options).result, UpdateResult::kUnchanged);
  EXPECT_EQ(kept, 0);
}

TEST_F(PlayerFileUpdateTest, APreviewWritesNothingAndNamesWhatTheUpdateThenChanges) {
  // Pending status makes the update target Freelancer, and zz_grp names no faction of the table.
  // The preview must therefore show one change, four additions and one removal.
  AddPlayer("[SE]Pen", {"house = 0.1, li_n_grp", "rep_group = x_grp", "money = 7", "house = 0.2, zz_grp"}, "Sentinels",
            StatusPending);
  const std::string before = ReadBytes(path_);
  const Lines old_lines = ReadCharacterLines(path_);
  SaveFileChanges preview;
  UpdateFileOptions options;
  options.dry_run = true;
  options.changes = &preview;
  // A dry run still reports kWritten, the result the real update would give, yet touches neither
  // the file nor the roster.
  EXPECT_EQ(UpdatePlayerFile(*store_, io_, helpers_, path_, 0, options).result, UpdateResult::kWritten);
  EXPECT_EQ(ReadBytes(path_), before);
  EXPECT_EQ(store_->PlayerClan[0], "Sentinels");  // the roster is as it was too
  // Old values keep the text the file had, such as "0.1", while new ones use six decimals. A
  // faction new to the file has an empty old value, and a dropped one has an empty new value.
  EXPECT_EQ(preview.reputations,
            (std::vector<ReputationChange>{{"li_n_grp", "0.1", "0.000000"},
                                           {"br_n_grp", "", "0.000000"},
                                           {"ku_n_grp", "", "0.000000"},
                                           {"rh_n_grp", "", "0.000000"},
                                           {"fc_x_grp", "", "0.000000"},
                                           {"zz_grp", "0.2", ""}}));
  EXPECT_EQ(preview.old_rep_group, "x_grp");
  EXPECT_EQ(preview.new_rep_group, "fc_x_grp");

  // The real update makes exactly the changes the preview named.
  ASSERT_EQ(Update(), UpdateResult::kWritten);
  EXPECT_EQ(CompareSaveFileLines(old_lines, ReadCharacterLines(path_)), preview);
}

TEST_F(PlayerFileUpdateTest, AFileIsReplacedOnlyOnceItsOldVersionIsKept) {
  AddPlayer("[SE]Joe", {"house = 0.1, li_n_grp"});
  const std::string before = ReadBytes(path_);
  UpdateFileOptions options;
  // A failing callback stops the replace: its status comes back with kWriteFailed, and the file is
  // unchanged.
  options.keep_old_version = [](const std::string&, std::string_view, std::string_view) {
    return Status(Status::Code::kIOError, "the backup folder is full");
  };
  UpdateOutcome refused = UpdatePlayerFile(*store_, io_, helpers_, path_, 0, options);
  EXPECT_EQ(refused.result, UpdateResult::kWriteFailed);
  EXPECT_EQ(refused.status.message(), "the backup folder is full");
  EXPECT_EQ(ReadBytes(path_), before);

  std::string kept_old;
  std::string kept_new;
  // The callback gets the path, the bytes on disk before the update, and the bytes that then end
  // up on disk.
  options.keep_old_version = [&](const std::string& path, std::string_view old_bytes, std::string_view new_bytes) {
    EXPECT_EQ(path, path_);
    kept_old = old_bytes;
    kept_new = new_bytes;
    return Status::Ok();
  };
  EXPECT_EQ(UpdatePlayerFile(*store_, io_, helpers_, path_, 0, options).result, UpdateResult::kWritten);
  EXPECT_EQ(kept_old, before);
  EXPECT_EQ(kept_new, ReadBytes(path_));
}

TEST_F(PlayerFileUpdateTest, CrLfLinesKeepTheirCrAndNewLinesEndInLfOnly) {
  // Lines ending in \r keep it, the removed house and rep_group lines take theirs with them, and
  // the inserted block has none.
  AddPlayer("Ann", {"money = 1\r", "house = 0.1, li_n_grp\r", "rep_group = x\r", "\r", "rank = 2\r"});
  ASSERT_EQ(Update(), UpdateResult::kWritten);
  EXPECT_EQ(FileLines(), Concat({{"[Player]", "name = " + EncodeHexName("Ann"), "money = 1\r"},
                                 SentinelBlock(),
                                 {"\r", "rank = 2\r"}}));
}

TEST_F(PlayerFileUpdateTest, APlainFileIsWrittenBackScrambled) {
  AddPlayer("Pat", {"house = 0.1, li_n_grp"}, "Sentinels", StatusValidated, /*scrambled=*/false);
  // The helper wrote this file plain, so it starts with the header text.
  ASSERT_EQ(ReadBytes(path_).substr(0, 4), "[Pla");
  ASSERT_EQ(Update(), UpdateResult::kWritten);
  EXPECT_EQ(ReadBytes(path_).substr(0, 4), "FLS1");
  EXPECT_EQ(FileLines(), Concat({{"[Player]", "name = " + EncodeHexName("Pat")}, SentinelBlock()}));
}

TEST_F(PlayerFileUpdateTest, APendingPlayerIsWrittenAsFreelancerAndStaysThere) {
  AddPlayer("[SE]Pen", {"house = 0.1, li_n_grp"}, "Sentinels", StatusPending);
  ASSERT_EQ(Update(), UpdateResult::kWritten);
  // The update also moves the pending player into Freelancer in the roster.
  EXPECT_EQ(store_->PlayerClan[0], "Freelancer");
  EXPECT_EQ(FileLines(), Concat({{"[Player]", "name = " + EncodeHexName("[SE]Pen")}, FreelancerBlock()}));
}

// Files that the update must leave byte for byte as they are.
TEST_F(PlayerFileUpdateTest, LeavesFilesAloneThatItCannotUpdateSoundly) {
  struct Case {
    const char* what;
    std::string clan;
    Lines lines;
    std::function<void(PlayerFileUpdateTest&)> after_parse;
    UpdateResult reason;
  };
  // Each case makes the update refuse with its own reason: a clan the table lacks, no house line
  // to place the block at, a record marked incomplete, or a file whose bytes differ from those
  // read, whether another character or too short to parse.
  const std::vector<Case> cases = {
      {"clan not in the clan table", "Gone", {"house = 0.1, li_n_grp", "rep_group = li_n_grp"}, nullptr,
       UpdateResult::kUnknownClan},
      {"no house line", "Sentinels", {"rep_group = li_n_grp", "money = 3"}, nullptr, UpdateResult::kNoHouseLine},
      {"incomplete line table", "Sentinels", {"house = 0.1, li_n_grp"},
       [](PlayerFileUpdateTest& t) { t.store_->PlayerFileRead[0].incomplete = true; },
       UpdateResult::kIncompleteTable},
      {"another character saved in its place", "Sentinels", {"house = 0.1, li_n_grp"},
       [](PlayerFileUpdateTest& t) { test::WriteCharacterFile(t.path_, "Other", {"house = 0.7, li_n_grp"}); },
       UpdateResult::kChangedSinceScan},
      {"no longer a character file", "Sentinels", {"house = 0.1, li_n_grp"},
       [](PlayerFileUpdateTest& t) { test::WriteBytes(t.path_, "cut"); }, UpdateResult::kChangedSinceScan},
  };
  for (const Case& c : cases) {
    AddPlayer("Kim", c.lines, c.clan);
    if (c.after_parse) c.after_parse(*this);
    const std::string before = ReadBytes(path_);
    EXPECT_EQ(Update(), c.reason) << c.what;
    EXPECT_EQ(ReadBytes(path_), before) << c.what;
    // A refusal also adds no message to the env.
    EXPECT_TRUE(env_.messages.empty()) << c.what;
  }
}

TEST_F(PlayerFileUpdateTest, ADeletedCharacterIsNotWrittenBack) {
  AddPlayer("Del", {"house = 0.1, li_n_grp"});
  // The file is removed after its parse, so the slot still holds its lines.
  std::remove(path_.c_str());
  EXPECT_EQ(Update(), UpdateResult::kUnreadable);
  // The update does not create the file again from those lines.
  EXPECT_FALSE(test::Exists(path_));
}

TEST_F(PlayerFileUpdateTest, AFileSavedSinceItWasParsedIsLeftAloneUntilItIsReadAgain) {
  AddPlayer("Gus", {"money = 5", "house = 0.1, li_n_grp"});
  // The game server saves the character again, or is half way through it: the
  // update cannot tell, and leaves the file as it is now.
  const std::string saved =
      test::WriteCharacterFile(path_, "Gus", {"money = 999", "house = 0.3, li_n_grp", "rank = 7"});
  EXPECT_EQ(Update(), UpdateResult::kChangedSinceScan);
  EXPECT_EQ(ReadBytes(path_), saved);
  // A new read of the file (the next scan) lets the update write it.
  ASSERT_EQ(ParseCharacterFileToSlot(*store_, io_, path_, 0).name, "Gus");
  ASSERT_EQ(Update(), UpdateResult::kWritten);
  const Lines expected =
      Concat({{"[Player]", "name = " + EncodeHexName("Gus"), "money = 999"}, SentinelBlock(), {"rank = 7"}});
  EXPECT_EQ(FileLines(), expected);
  // And a later update, without a scan, recognises the file it wrote: it would
  // write the same bytes, so it leaves the file alone.
  const std::string written = ReadBytes(path_);
  ASSERT_EQ(Update(), UpdateResult::kUnchanged);
  EXPECT_EQ(ReadBytes(path_), written);
}

TEST_F(PlayerFileUpdateTest, NothingToDoWithoutPathSlotOrLines) {
  AddPlayer("Ned", {"house = 0.1, li_n_grp"});
  const std::string before = ReadBytes(path_);
  // An empty path, a slot with no lines, a slot past the table and a cleared table each give
  // kNothingToDo and leave the file alone.
  EXPECT_EQ(UpdatePlayerFile(*store_, io_, helpers_, "", 0).result, UpdateResult::kNothingToDo);
  EXPECT_EQ(UpdatePlayerFile(*store_, io_, helpers_, path_, 1).result, UpdateResult::kNothingToDo);
  EXPECT_EQ(UpdatePlayerFile(*store_, io_, helpers_, path_, kMaxPlayers + 5).result, UpdateResult::kNothingToDo);
  store_->Lines[0].Clear();
  EXPECT_EQ(Update(), UpdateResult::kNothingToDo);
  EXPECT_EQ(ReadBytes(path_), before);
}

TEST_F(PlayerFileUpdateTest, AFailedWriteLeavesTheFileAndTheRecordAsTheyWere) {
  AddPlayer("Fay", {"house = 0.1, li_n_grp"});
  const std::string before = ReadBytes(path_);
  const uint64_t hash = store_->PlayerFileRead[0].hash;
  // Ten bytes of disk space is too little for the new file, so the write fails.
  env_.disk_space = 10;
  EXPECT_EQ(Update(), UpdateResult::kWriteFailed);
  EXPECT_EQ(ReadBytes(path_), before);
  // No temporary file is left behind. The recorded hash stays that of the file as read, so a later
  // update still matches it.
  EXPECT_TRUE(test::TemporaryFilesIn(dir_.path()).empty());
  EXPECT_EQ(store_->PlayerFileRead[0].hash, hash);
  // With disk_space at -1, the same update then goes through.
  env_.disk_space = -1;
  EXPECT_EQ(Update(), UpdateResult::kWritten);
}

}  // namespace
}  // namespace rm
