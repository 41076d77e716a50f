// Fuzzes the reading of ClanList.bin, and the writing back of what was read.
#include <cstdint>
#include <memory>
#include <string>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "fuzz/playerfiles/fuzz_scratch.h"
#include "platform/posix_env.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static rm::PosixEnv env;
  static rm::ZTFileIO io(env);
  // The loaders write every field they count, so a store can serve every input.
  static std::unique_ptr<rm::RosterStore> store = rm::MakeRosterStore();
  store->NumClans = 0;
  store->NumFactions = 0;
  store->ProgramFolder = rm::fuzz::ScratchFolder();
  rm::QUIL_HelperFuncs helpers(*store, io);
  helpers.SetListPaths();
  rm::fuzz::WriteScratchFile(store->ClanListPath, data, size);
  helpers.LoadClanList();
  if (store->NumClans > rm::kMaxClans || store->NumFactions > rm::kMaxFactions) __builtin_trap();
  helpers.SaveClanList();
  helpers.LoadClanList();
  return 0;
}
