/*
 * Implements the headless backend's modal loop and message queue. Open wraps a Dialog in a
 * HeadlessDialog, makes it the innermost entry of open_, records its template id and starts it;
 * the handle's destructor later calls Forget to drop it from open_. RunModal opens the dialog,
 * hands it to its template's responder, then pumps queued messages against the innermost dialog
 * until the dialog ends, a quit is pumped or the queue runs dry, and presses Escape as a last
 * resort.
 */
#include "platform/dialog/headless/headless_backend.h"

#include <algorithm>
#include <utility>

namespace rm {

void HeadlessBackend::Respond(int template_id, Responder responder) {
  if (responder) {
    responders_[template_id] = std::move(responder);
  } else {
    responders_.erase(template_id);
  }
}

std::unique_ptr<HeadlessDialog> HeadlessBackend::Open(Dialog& dialog) {
  auto handle = std::make_unique<HeadlessDialog>(*this, dialog);
  // Registered before Start, so this dialog is already the innermost while its init and first
  // paint run.
  open_.push_back(handle.get());
  opened_.push_back(dialog.Template().id);
  handle->Start();
  return handle;
}

void HeadlessBackend::Forget(HeadlessDialog* dialog) {
  open_.erase(std::remove(open_.begin(), open_.end(), dialog), open_.end());
}

void HeadlessBackend::Post(Event event) { queue_.push_back({QueueMessage::kDispatched, std::move(event)}); }

void HeadlessBackend::PostClick(int id) {
  Post([id](HeadlessDialog& dialog) { dialog.Click(id); });
}

void HeadlessBackend::PostClose() { queue_.push_back({QueueMessage::kClose, Event()}); }

void HeadlessBackend::PostQuit() { queue_.push_back({QueueMessage::kQuit, Event()}); }

int HeadlessBackend::RunModal(Dialog& dialog) {
  std::unique_ptr<HeadlessDialog> handle = Open(dialog);
  auto found = responders_.find(dialog.Template().id);
  if (found != responders_.end() && !handle->Ended()) {
    Responder responder = found->second;  // it may replace itself while it runs
    responder(*handle);
  }
  while (!handle->Ended() && !queue_.empty()) {
    if (PumpOneMessage() == QueueMessage::kQuit) break;
  }
  // Escape goes through Command, which skips the visibility checks; if even Cancel leaves the
  // dialog open, kIdCancel is returned instead of a result.
  if (!handle->Ended()) {
    ++abandoned_;
    handle->PressEscape();
  }
  return handle->Ended() ? handle->Result() : kIdCancel;
}

QueueMessage HeadlessBackend::PumpOneMessage() {
  if (!queue_.empty()) {
    Posted posted = std::move(queue_.front());
    queue_.pop_front();
    // Looked up after popping, so the event runs against whichever dialog is innermost now,
    // possibly one nested since it was posted.
    HeadlessDialog* target = Innermost();
    if (posted.kind == QueueMessage::kClose) {
      if (target) target->Close();
    } else if (posted.event && target) {
      posted.event(*target);
    }
    return posted.kind;
  }
  // A pending paint is delivered only once the queue is empty.
  if (HeadlessDialog* target = Innermost(); target && target->PaintIfInvalid()) return QueueMessage::kDispatched;
  return env_.PumpOneMessage();
}

}  // namespace rm
