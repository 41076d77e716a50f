// Fuzzes the reading of PlyrList.bin, and the writing back of what was read.
// The save files it names are not opened: a hostile list could name any file.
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
  // The loader writes every field it counts, so a store can serve every input.
  static std::unique_ptr<rm::RosterStore> store = rm::MakeRosterStore();
  store->NumPlayers = 0;
  store->ProgramFolder = rm::fuzz::ScratchFolder();
  rm::QUIL_HelperFuncs helpers(*store, io);
  helpers.SetListPaths();
  rm::fuzz::WriteScratchFile(store->PlayerListPath, data, size);
  helpers.LoadPlayerList();
  if (store->NumPlayers > rm::kMaxPlayers) __builtin_trap();
  const uint32_t loaded = store->NumPlayers;
  if (helpers.SavePlayerList()) {
    helpers.LoadPlayerList();
    if (store->NumPlayers > loaded) __builtin_trap();
  }
  return 0;
}
