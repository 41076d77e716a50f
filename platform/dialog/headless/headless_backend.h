// HeadlessBackend: runs dialogs with their controls in memory, for tests and for
// programs without a screen. Message boxes and the file dialog go to the Env it
// was given (a FaultInjectingEnv records and answers them in tests).
//
// Modal loop: RunModal opens the dialog (initialisation, then the first paint),
// hands it to the responder registered for its template id, if any, then runs
// the posted events until the dialog ends. A dialog that is still open when
// there is nothing left to do is closed with the Escape key (and counted in
// abandoned()), so that a run always returns. A dialog opened inside a handler
// (DoModal in a handler, as AskYesNo does) is answered the same way by its own
// responder, which may drive its controls.
//
// Message queue: events posted with Post*() wait in the queue until a modal loop
// or a PumpOneMessage call runs them against the innermost open dialog; a long
// operation that calls PumpOneMessage thus runs a posted click in its middle.
#ifndef ROSTERMILL_PLATFORM_DIALOG_HEADLESS_HEADLESS_BACKEND_H_
#define ROSTERMILL_PLATFORM_DIALOG_HEADLESS_HEADLESS_BACKEND_H_

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/dialog/dialog_backend.h"
#include "platform/dialog/headless/headless_dialog.h"
#include "platform/env.h"

namespace rm {

class HeadlessBackend : public DialogBackend {
 public:
  using Responder = std::function<void(HeadlessDialog&)>;
  using Event = std::function<void(HeadlessDialog&)>;

  explicit HeadlessBackend(Env& env) : env_(env) {}
  ~HeadlessBackend() override = default;

  // Answers every modal run of the template with responder, until replaced; an
  // empty responder removes it.
  void Respond(int template_id, Responder responder);

  // Opens dialog without a modal loop, for a test that drives it step by step:
  // the initialisation and the first paint have run. Destroying the handle
  // detaches the dialog. The dialog is the innermost until then.
  std::unique_ptr<HeadlessDialog> Open(Dialog& dialog);

  // --- the message queue ---
  // Posts an event for the dialog that is innermost when the event runs (it is
  // dropped when no dialog is open).
  void Post(Event event);
  void PostClick(int id);
  // A close request for the innermost dialog; PumpOneMessage answers kClose.
  void PostClose();
  // A quit request; PumpOneMessage answers kQuit and it ends the modal loop.
  void PostQuit();
  size_t Pending() const { return queue_.size(); }

  // The innermost open dialog, or null.
  HeadlessDialog* Innermost() { return open_.empty() ? nullptr : open_.back(); }
  // Template ids of the dialogs opened so far, in order.
  const std::vector<int>& Opened() const { return opened_; }
  // Modal runs that nothing ended and the backend closed with Escape.
  int Abandoned() const { return abandoned_; }

  // --- DialogBackend ---
  int RunModal(Dialog& dialog) override;
  // Runs the first posted event; else delivers the innermost dialog's pending
  // paint; else steps the Env's queue.
  QueueMessage PumpOneMessage() override;
  void ShowMessage(const std::string& text) override { env_.ShowMessage(text); }
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override {
    return env_.ShowFileDialog(request);
  }

 private:
  friend class HeadlessDialog;
  struct Posted {
    QueueMessage kind = QueueMessage::kDispatched;
    Event event;
  };
  // Called by a closing HeadlessDialog.
  void Forget(HeadlessDialog* dialog);

  Env& env_;
  std::map<int, Responder> responders_;
  std::deque<Posted> queue_;
  std::vector<HeadlessDialog*> open_;  // innermost last
  std::vector<int> opened_;
  int abandoned_ = 0;
};

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_HEADLESS_HEADLESS_BACKEND_H_
