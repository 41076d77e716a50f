// Win32DialogBackend: runs the dialogs as real Windows dialogs. Each dialog is
// created with DialogBoxIndirectParamA from an in-memory DLGTEMPLATE built from
// its template (memory_template.h), owned by the innermost open dialog, and its
// window messages are handed to the dialog's hooks (win32_window.h). Message
// boxes and the file dialog are owned by the innermost open dialog.
//
// Images of pictures and picture buttons come from the ImageSource first (the
// pictures the program draws itself), then from the executable's resources
// (bitmaps, then icons).
#ifndef ROSTERMILL_PLATFORM_DIALOG_WIN32_WIN32_BACKEND_H_
#define ROSTERMILL_PLATFORM_DIALOG_WIN32_WIN32_BACKEND_H_

#include <string>
#include <vector>

#include "platform/dialog/dialog_backend.h"
#include "platform/dialog/dialog_image.h"

namespace rm {

class Win32DialogWindow;

class Win32DialogBackend : public DialogBackend {
 public:
  explicit Win32DialogBackend(ImageSource images = {});
  ~Win32DialogBackend() override = default;
  Win32DialogBackend(const Win32DialogBackend&) = delete;
  Win32DialogBackend& operator=(const Win32DialogBackend&) = delete;

  // Returns the result given to EndDialog, or -1 when the window could not be
  // created (the dialog's hooks are then not called).
  int RunModal(Dialog& dialog) override;
  // Takes at most one message from the thread's queue (PeekMessageA with
  // PM_REMOVE). Keyboard messages of an open dialog go through IsDialogMessageA
  // of that dialog, the rest through TranslateMessage and DispatchMessageA. A
  // quit request is posted again for the loop that runs after the operation and
  // answers kQuit; a close request is dispatched and answers kClose.
  QueueMessage PumpOneMessage() override;
  void ShowMessage(const std::string& text) override;
  FileDialogResult ShowFileDialog(const FileDialogRequest& request) override;

  // The innermost open dialog's window (an HWND), or null when none is open.
  void* InnermostWindow() const;
  const ImageSource& images() const { return images_; }

 private:
  friend class Win32DialogWindow;
  // Called by a dialog window when it is created and destroyed.
  void Opened(Win32DialogWindow* window) { open_.push_back(window); }
  void Closed(Win32DialogWindow* window);
  // The open dialog whose window is or contains the window, else the innermost.
  void* DialogWindowFor(void* window) const;

  ImageSource images_;
  std::vector<Win32DialogWindow*> open_;  // innermost last
};

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_DIALOG_WIN32_WIN32_BACKEND_H_
