// Throughput of the character-file operations on a server of 1000 characters
// with about 600 lines each: parsing every file into the roster, writing every
// file, and updating every player's file with its clan standing.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "platform/env.h"
#include "playerfiles/character_lines.h"
#include "playerfiles/player_file_update.h"
#include "playerfiles/save_file_io.h"

namespace rm {
namespace {

constexpr uint32_t kFiles = 1000;
constexpr uint32_t kUpdatedPlayers = 999;
constexpr uint32_t kFactions = 40;
constexpr uint32_t kLinesPerFile = 600;

std::string HexName(const std::string& name) {
  std::string hex;
  char group[8];
  for (unsigned char c : name) {
    std::snprintf(group, sizeof group, "00%02X", c);
    hex += group;
  }
  return hex;
}

// The lines of character i: about 600, with a reputation block and cargo.
void FillCharacterLines(ZTFileIO& io, uint32_t i) {
  io.ClearOutputLines();
  io.AddOutputLine("[Player]");
  io.AddOutputLine("name = " + HexName("[SE]Pilot" + std::to_string(i)));
  io.AddOutputLine("money = " + std::to_string(1000 + i));
  for (uint32_t f = 0; f < kFactions; ++f) io.AddOutputLine("house = 0.250000, faction_" + std::to_string(f));
  io.AddOutputLine("rep_group = faction_0");
  io.AddOutputLine("ship_archetype = 3076647239");
  io.AddOutputLine("cargo = 2158707079, 3, , , 0");
  while (io.OutputLines().size() < kLinesPerFile) {
    io.AddOutputLine("visit = " + std::to_string(2000000000u + io.OutputLines().size() * 7919u) + ", 1");
  }
}

// A server on disk and a roster whose players are its characters, members of a
// clan over kFactions factions. Made once for all benchmarks.
class Server {
 public:
  static Server& Get() {
    static Server server;
    return server;
  }

  Env& env() { return *env_; }
  RosterStore& store() { return *store_; }
  const std::string& folder() const { return folder_; }
  std::string FileOf(uint32_t i) const { return folder_ + "char" + std::to_string(i) + ".fl"; }
  uint64_t bytes() const { return bytes_; }

 private:
  Server() : env_(CreatePlatformEnv()), store_(MakeRosterStore()) {
    folder_ = (std::filesystem::temp_directory_path() / ("rostermill-bench-" + std::to_string(std::rand()))).string();
    std::filesystem::create_directories(folder_);
    folder_ += kPathSeparator;
    ZTFileIO io(*env_);
    RosterStore& s = *store_;
    s.NumFactions = kFactions;
    for (uint32_t f = 0; f < kFactions; ++f) s.FactionNick[f] = "faction_" + std::to_string(f);
    s.NumClans = 1;
    s.ClanName[0] = "Sentinels";
    s.ClanMainFaction[0] = "faction_1";
    for (uint32_t f = 0; f < kFactions; ++f) s.ClanRep[0][f] = 0.91f;
    s.NumPlayers = kFiles;
    for (uint32_t i = 0; i < kFiles; ++i) {
      FillCharacterLines(io, i);
      SaveScrambledFile(io, FileOf(i));
      bytes_ += io.Length();
      s.PlayerName[i] = "[SE]Pilot" + std::to_string(i);
      s.PlayerFile[i] = FileOf(i);
      s.PlayerClan[i] = "Sentinels";
      s.PlayerStatus[i] = StatusValidated;
    }
  }
  ~Server() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  std::unique_ptr<Env> env_;
  std::unique_ptr<RosterStore> store_;
  std::string folder_;
  uint64_t bytes_ = 0;
};

void ReportThroughput(benchmark::State& state, uint32_t files) {
  const Server& server = Server::Get();
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * files);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * server.bytes() * files / kFiles));
}

// The scan's way: parse each file into the parse table, then commit it to a slot.
void BM_ParseAndCommit1000Files(benchmark::State& state) {
  Server& server = Server::Get();
  ZTFileIO io(server.env());
  for (auto _ : state) {
    for (uint32_t i = 0; i < kFiles; ++i) {
      const ParsedCharacter parsed = ParseCharacterFile(io, server.FileOf(i));
      benchmark::DoNotOptimize(parsed.name);
      CommitParsedLines(server.store(), io, i, parsed.file);
    }
  }
  ReportThroughput(state, kFiles);
}
BENCHMARK(BM_ParseAndCommit1000Files)->Unit(benchmark::kMillisecond);

// The start-up's way: parse each file straight into its player's slot.
void BM_ParseToSlot1000Files(benchmark::State& state) {
  Server& server = Server::Get();
  ZTFileIO io(server.env());
  for (auto _ : state) ParsePlayerListFiles(server.store(), io);
  ReportThroughput(state, kFiles);
}
BENCHMARK(BM_ParseToSlot1000Files)->Unit(benchmark::kMillisecond);

// Writing alone: each player's updated lines, built once, saved scrambled.
void BM_Write999Files(benchmark::State& state) {
  Server& server = Server::Get();
  ZTFileIO io(server.env());
  QUIL_HelperFuncs helpers(server.store(), io);
  ParsePlayerListFiles(server.store(), io);
  std::vector<std::vector<std::string>> lines(kUpdatedPlayers);
  for (uint32_t i = 0; i < kUpdatedPlayers; ++i) {
    UpdatePlayerFile(server.store(), io, helpers, server.FileOf(i), i);
    lines[i].assign(io.OutputLines().begin(), io.OutputLines().end());
  }
  for (auto _ : state) {
    for (uint32_t i = 0; i < kUpdatedPlayers; ++i) {
      io.ClearOutputLines();
      for (const std::string& line : lines[i]) io.AddOutputLine(line);
      SaveScrambledFile(io, server.FileOf(i));
    }
  }
  ReportThroughput(state, kUpdatedPlayers);
}
BENCHMARK(BM_Write999Files)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The update run: every player's file checked against its line table, rebuilt
// with the clan standing and written.
void BM_Update999Files(benchmark::State& state) {
  Server& server = Server::Get();
  ZTFileIO io(server.env());
  QUIL_HelperFuncs helpers(server.store(), io);
  ParsePlayerListFiles(server.store(), io);
  for (auto _ : state) {
    for (uint32_t i = 0; i < kUpdatedPlayers; ++i) {
      if (UpdatePlayerFile(server.store(), io, helpers, server.FileOf(i), i).result !=
          UpdateResult::kChangedSinceScan) {
        state.SkipWithError("a changed file was not left alone");
        return;
      }
    }
    state.PauseTiming();
    for (uint32_t i = 0; i < kUpdatedPlayers; ++i) server.store().PlayerFileRead[i].hash ^= 1;
    state.ResumeTiming();
  }
  ReportThroughput(state, kUpdatedPlayers);
}
BENCHMARK(BM_Update999Files)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// The update run when the server saved every character since the scan: each file
// is read, found changed and left alone.
void BM_Update999ChangedFiles(benchmark::State& state) {
  Server& server = Server::Get();
  ZTFileIO io(server.env());
  QUIL_HelperFuncs helpers(server.store(), io);
  ParsePlayerListFiles(server.store(), io);
  for (auto _ : state) {
    state.PauseTiming();
    for (uint32_t i = 0; i < kUpdatedPlayers; ++i) server.store().PlayerFileRead[i].hash ^= 1;
    state.ResumeTiming();
    for (uint32_t i = 0; i < kUpdatedPlayers; ++i) {
      if (UpdatePlayerFile(server.store(), io, helpers, server.FileOf(i), i).result != UpdateResult::kWritten) {
        state.SkipWithError("a file was not written");
        return;
      }
    }
  }
  ReportThroughput(state, kUpdatedPlayers);
}
BENCHMARK(BM_Update999ChangedFiles)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
}  // namespace rm
