// The scan (with its membership pass) and the update run over a generated server
// of 999 character files of about 600 lines each, against the plain cost of
// reading the same files and of writing the same bytes with the same atomic
// replace. Resident memory after the scan is reported as a counter.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "core/quil_helper_funcs.h"
#include "operations/clan_membership.h"
#include "operations/player_update.h"
#include "operations/server_scan.h"
#include "platform/env.h"
#include "playerfiles/character_lines.h"
#include "streams/zt_file_io.h"
#include "tests/support/server_builder.h"
#include "tests/support/temp_dir.h"

namespace rm {
namespace {

// The count the runs check: the scan must find this many players and each update must write this
// many files.
constexpr int kFiles = 999;

// Window callbacks that do nothing, so the scan and the update can run without a UI; PumpMessages
// returns false on every call.
class QuietWindow : public WindowServices {
 public:
  bool PumpMessages() override { return false; }
  void ShowStatus(const std::string&) override {}
  void RefreshLists() override {}
  void ReportProblem(const std::string&) override {}
};

struct Server {
  test::TempDir dir;
  std::vector<std::string> files;
  uint64_t bytes = 0;

  // Each character gets the same 603 lines: 590 visit lines, a house line before every 50th of
  // them (12 in all), then one rep_group line. Every third character (i = 0, 3, 6, ...) has the
  // [NH] prefix, 333 of 999, and each account holds five characters, acct0 to acct199. bytes sums
  // the sizes on disk and is the basis of every throughput figure.
  Server() {
    test::ServerBuilder builder(dir.path());
    std::vector<std::string> lines;
    for (int i = 0; i < 590; ++i) {
      if (i % 50 == 0) lines.push_back("house = 0.250000, fc_x_grp");
      lines.push_back("visit = " + std::to_string(1000000 + i * 7919) + ", 16");
    }
    lines.push_back("rep_group = li_n_grp");
    for (int i = 0; i < kFiles; ++i) {
      std::string name = (i % 3 == 0 ? "[NH]Pilot" : "Pilot") + std::to_string(i);
      files.push_back(builder.AddCharacter("acct" + std::to_string(i / 5), "c" + std::to_string(i) + ".fl", name, lines));
      bytes += test::ReadBytes(files.back()).size();
    }
  }
};

// The function-local static builds the server once, on first use, and every benchmark shares it.
Server& TheServer() {
  static Server server;
  return server;
}

// Members are initialised in declaration order, and each later one takes references to earlier
// ones: io uses env, helpers use store and io, and context uses all of them. Reordering the
// members would bind those references to objects not yet built.
struct Program {
  std::unique_ptr<Env> env = CreatePlatformEnv();
  std::unique_ptr<RosterStore> store = MakeRosterStore();
  ZTFileIO io{*env};
  QUIL_HelperFuncs helpers{*store, io};
  QuietWindow window;
  RosterContext context{*store, io, helpers, *env, window};

  // Twenty factions and two clans; clan 1's tag [NH] matches the prefix on every third generated
  // name.
  explicit Program(const std::string& root) {
    store->AccountsRoot = root;
    store->NumFactions = 20;
    for (uint32_t f = 0; f < 20; ++f) store->FactionNick[f] = "faction_" + std::to_string(f);
    store->NumClans = 2;
    store->ClanName[0] = "Freelancer";
    store->ClanTag[0] = "[DefaultClan]";
    store->ClanMainFaction[0] = "faction_0";
    store->ClanName[1] = "Hawks";
    store->ClanTag[1] = "[NH]";
    store->ClanMainFaction[1] = "faction_1";
  }
};

// Reads the VmRSS line of Linux's /proc/self/status, a figure in kB. std::stol skips the leading
// spaces and stops at " kB". Returns 0 when the file or the line is absent.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

void BM_ReadFiles(benchmark::State& state) {
  Server& server = TheServer();
  std::unique_ptr<Env> env = CreatePlatformEnv();
  ZTFileIO io(*env);
  for (auto _ : state) {
    uint64_t total = 0;
    for (const std::string& file : server.files) total += io.ReadTextFile(file).size();
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * server.bytes));
}
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond);

// The parse alone (read, unscramble, split, classify), without the roster.
void BM_ParseFiles(benchmark::State& state) {
  Server& server = TheServer();
  std::unique_ptr<Env> env = CreatePlatformEnv();
  ZTFileIO io(*env);
  for (auto _ : state) {
    uint64_t total = 0;
    for (const std::string& file : server.files) total += ParseCharacterFile(io, file).name.size();
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * server.bytes));
}
BENCHMARK(BM_ParseFiles)->Unit(benchmark::kMillisecond);

void BM_ScanAndMatch(benchmark::State& state) {
  Server& server = TheServer();
  long rss = 0;
  std::unique_ptr<Program> program;
  for (auto _ : state) {
    state.PauseTiming();
    // A new Program each iteration means every scan starts from an empty store.
    program.reset();  // the last run's roster is freed outside the timing
    program = std::make_unique<Program>(server.dir.path());
    state.ResumeTiming();
    ScanServer(program->context);
    MatchClans(*program->store);
    state.PauseTiming();
    // The check and the memory reading are paused, so they stay out of the timing.
    if (program->store->NumPlayers != kFiles) state.SkipWithError("not every character was found");
    rss = ResidentKilobytes();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * server.bytes));
  // The RSS counter is taken from the last iteration only.
  state.counters["rss_MB"] = static_cast<double>(rss) / 1024.0;
  state.counters["files_MB"] = static_cast<double>(server.bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ScanAndMatch)->Unit(benchmark::kMillisecond);

void BM_WriteFiles(benchmark::State& state) {
  Server& server = TheServer();
  std::unique_ptr<Env> env = CreatePlatformEnv();
  ZTFileIO io(*env);
  std::vector<std::string> contents;
  for (const std::string& file : server.files) contents.push_back(test::ReadBytes(file));
  for (auto _ : state) {
    for (std::size_t i = 0; i < server.files.size(); ++i) {
      const std::string& bytes = contents[i];
      // COMPRESS_NONE and one WriteData of the original bytes leave each file's contents unchanged
      // from one iteration to the next, so only the cost of writing is measured.
      io.WriteWholeFile(server.files[i], COMPRESS_NONE, [&bytes](CCompressedFile& stream) {
        stream.WriteData(bytes.data(), static_cast<uint32_t>(bytes.size()));
      });
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * server.bytes));
}
BENCHMARK(BM_WriteFiles)->Unit(benchmark::kMillisecond);

void BM_UpdateRun(benchmark::State& state) {
  Server& server = TheServer();
  Program program(server.dir.path());
  // The scan runs once, outside the timing. Each iteration then updates the same roster, so every
  // run after the first rewrites files the previous run already updated.
  ScanServer(program.context);
  MatchClans(*program.store);
  for (auto _ : state) {
    UpdateSummary summary = RunPlayerUpdate(program.context);
    if (summary.written != kFiles) state.SkipWithError("not every file was written");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * server.bytes));
}
BENCHMARK(BM_UpdateRun)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace rm
