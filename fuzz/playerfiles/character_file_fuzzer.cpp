// Fuzzes the reading of character files: line splitting and unscrambling, line
// kinds, name decoding, the report, and the update of a file from its lines.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "fuzz/playerfiles/fuzz_scratch.h"
#include "platform/posix_env.h"
#include "playerfiles/character_lines.h"
#include "playerfiles/player_file_update.h"
#include "playerfiles/player_report.h"
#include "playerfiles/save_file_io.h"

namespace {

// The members are built in the order they are declared, so env, io and store must stay above the
// members that take them; the constructor body then fills a store of two factions and one clan,
// "Freelancer", with one positive and one negative reputation.
struct World {
  World() {
    store->NumFactions = 2;
    store->FactionNick[0] = "li_n_grp";
    store->FactionNick[1] = "br_n_grp";
    store->NumClans = 1;
    store->ClanName[0] = "Freelancer";
    store->ClanMainFaction[0] = "li_n_grp";
    store->ClanRep[0][0] = 0.5f;
    store->ClanRep[0][1] = -0.25f;
  }
  rm::PosixEnv env;
  rm::ZTFileIO io{env};
  std::unique_ptr<rm::RosterStore> store = rm::MakeRosterStore();
  rm::QUIL_HelperFuncs helpers{*store, io};
  std::string path = rm::fuzz::ScratchFolder() + "character.fl";
};

// The parse of bytes, checked against what the line table promises.
void CheckParse(std::string_view bytes) {
  rm::LineTable table;
  std::string name;
  bool incomplete = false;
  if (!rm::ParseCharacterBytes(bytes, table, &name, &incomplete)) {
    // A refused parse must leave the table empty, and only inputs shorter than
    // kMinCharacterFileSize may be refused.
    if (table.Count() != 0 || bytes.size() >= rm::kMinCharacterFileSize) std::abort();
    return;
  }
  if (table.Count() > rm::kMaxLinesPerFile) std::abort();
  if (name.find('\0') != std::string::npos) std::abort();
  for (uint32_t i = 0; i < table.Count(); ++i) {
    std::string_view line = table.Text(i);
    if (line.find('\n') != std::string_view::npos || line.find('\0') != std::string_view::npos) std::abort();
    if (table.Kind(i) != rm::LineKindOf(line)) std::abort();
    // The decoded name is not compared; the call is there so the sanitizers watch the decoding of
    // every name line.
    if (table.Kind(i) == rm::LineName) rm::DecodeHexName(line.substr(7));
  }
  // The name the parse reports must match the one found again from the lines, unless the parse
  // marked the file incomplete.
  if (rm::NameOfLines(table) != name && !incomplete) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  // Built once per process and reused by every input, so the scratch folder and the store are not
  // made again each time.
  static World world;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  CheckParse(bytes);
  // Most inputs are shorter than a character file: try them padded as well.
  if (bytes.size() < rm::kMinCharacterFileSize) bytes.resize(rm::kMinCharacterFileSize, '\0');
  CheckParse(bytes);

  rm::fuzz::WriteScratchFile(world.path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  rm::RosterStore& store = *world.store;
  store.NumPlayers = 1;
  // The low bit of the first byte chooses the player's status, so inputs reach both the pending
  // and the validated paths.
  store.PlayerStatus[0] = size > 0 && (data[0] & 1) ? rm::StatusPending : rm::StatusValidated;
  store.PlayerClan[0] = "Freelancer";
  store.PlayerFile[0] = world.path;
  // The order matters: the file is parsed into slot 0, reported, rewritten by the update, and then
  // the rewritten file is parsed again.
  rm::ParseCharacterFileToSlot(store, world.io, world.path, 0);
  rm::BuildPlayerReport(store, 0);
  rm::UpdatePlayerFile(store, world.io, world.helpers, world.path, 0);
  rm::ParseCharacterFile(world.io, world.path);
  return 0;
}
