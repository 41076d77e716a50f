#include "core/roster_store.h"

namespace rm {

std::unique_ptr<RosterStore> MakeRosterStore() { return std::make_unique<RosterStore>(); }

}  // namespace rm
