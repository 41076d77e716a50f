// RosterContext: the objects every roster operation works with, gathered once by
// the program (or a test) and passed by reference.
#ifndef ROSTERMILL_OPERATIONS_ROSTER_CONTEXT_H_
#define ROSTERMILL_OPERATIONS_ROSTER_CONTEXT_H_

#include "core/quil_helper_funcs.h"
#include "core/roster_store.h"
#include "operations/window_services.h"
#include "platform/env.h"
#include "streams/zt_file_io.h"

namespace rm {

struct RosterContext {
  RosterStore& store;
  ZTFileIO& io;
  QUIL_HelperFuncs& helpers;
  Env& env;
  WindowServices& window;
  // True while a scan, update run or automatic mode runs; a second one started
  // from a handler run by PumpMessages is ignored.
  bool long_operation_running = false;
  // Writes that failed in this run (save files, log files, roster files): a run
  // of the automatic mode that met any has not done its job.
  uint32_t failed_writes = 0;
  // A run that only shows the roster (the command line's list, report, ...):
  // it writes and removes nothing, not even a leftover temporary file or the
  // copy of a damaged roster file, and takes no lock.
  bool writes_nothing = false;
  // How many update runs that changed save files keep a backup of the files
  // they replaced (the oldest go first); 0: no backups.
  uint32_t kept_backups = 20;
};

// Marks a long operation as running for its scope; Acquired() is false when one
// was already running.
class LongOperationGuard {
 public:
  explicit LongOperationGuard(RosterContext& context)
      : context_(context), acquired_(!context.long_operation_running) {
    if (acquired_) context_.long_operation_running = true;
  }
  ~LongOperationGuard() {
    if (acquired_) context_.long_operation_running = false;
  }
  LongOperationGuard(const LongOperationGuard&) = delete;
  LongOperationGuard& operator=(const LongOperationGuard&) = delete;
  bool Acquired() const { return acquired_; }

 private:
  RosterContext& context_;
  bool acquired_;
};

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_ROSTER_CONTEXT_H_
