// WindowServices: what the long roster operations need of the window that runs
// them. The main window implements it; so do the command-line program and tests.
#ifndef ROSTERMILL_OPERATIONS_WINDOW_SERVICES_H_
#define ROSTERMILL_OPERATIONS_WINDOW_SERVICES_H_

#include <string>

#include "core/roster_store.h"
#include "platform/env.h"

namespace rm {

class WindowServices {
 public:
  virtual ~WindowServices() = default;
  // Hands at most one pending message to the window. Returns true (and sets
  // StopRequested) when it was a quit or close request.
  virtual bool PumpMessages() = 0;
  // Puts text on the status line and shows it at once.
  virtual void ShowStatus(const std::string& text) = 0;
  // Rebuilds the window's lists from the store (nothing before the first paint).
  virtual void RefreshLists() = 0;
  // Whether a status text needs a moment before a run that hands no messages on
  // (the "please wait" notice): a window does, to paint it; a terminal shows it
  // at once.
  virtual bool NeedsTimeToShowStatus() const { return true; }
  // Tells the administrator of a file that an operation left alone and why
  // ("<path>: <reason>"): a save file that could not be read or written.
  virtual void ReportProblem(const std::string& text) = 0;
};

// The common body of PumpMessages: one step of the platform's message queue; a
// quit or close request sets StopRequested and gives true.
inline bool PumpOneMessageInto(Env& env, RosterStore& store) {
  QueueMessage message = env.PumpOneMessage();
  if (message == QueueMessage::kQuit || message == QueueMessage::kClose) {
    store.StopRequested = true;
    return true;
  }
  return false;
}

}  // namespace rm

#endif  // ROSTERMILL_OPERATIONS_WINDOW_SERVICES_H_
