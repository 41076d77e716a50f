#include "platform/dialog/win32/win32_backend.h"

// win32_window.h brings <windows.h>, which <commctrl.h> needs first.
#include "platform/dialog/win32/win32_window.h"

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "platform/dialog/win32/memory_template.h"
// <windows.h> maps these names to their ANSI functions; in Env they are methods.
#undef DeleteFile
#undef ReplaceFile
#include "platform/win32_env.h"

namespace rm {
namespace {

// The track bar class is registered by the common controls library.
void InitCommonControlsOnce() {
  static const bool done = [] {
    INITCOMMONCONTROLSEX controls = {};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_BAR_CLASSES | ICC_STANDARD_CLASSES;
    return ::InitCommonControlsEx(&controls) != FALSE;
  }();
  (void)done;
}

}  // namespace

Win32DialogBackend::Win32DialogBackend(ImageSource images) : images_(std::move(images)) {}

int Win32DialogBackend::RunModal(Dialog& dialog) {
  InitCommonControlsOnce();
  const std::vector<uint16_t> memory = BuildMemoryTemplate(dialog.Template());
  Win32DialogWindow window(*this, dialog);
  HWND owner = static_cast<HWND>(InnermostWindow());
  INT_PTR result = ::DialogBoxIndirectParamA(::GetModuleHandleA(nullptr),
                                             reinterpret_cast<LPCDLGTEMPLATEA>(memory.data()), owner,
                                             Win32DialogWindow::DialogProc, reinterpret_cast<LPARAM>(&window));
  // A window that failed after its creation began has left the stack already.
  Closed(&window);
  return static_cast<int>(result);
}

void Win32DialogBackend::Closed(Win32DialogWindow* window) {
  open_.erase(std::remove(open_.begin(), open_.end(), window), open_.end());
}

void* Win32DialogBackend::InnermostWindow() const { return open_.empty() ? nullptr : open_.back()->hwnd(); }

void* Win32DialogBackend::DialogWindowFor(void* window) const {
  HWND top = window ? ::GetAncestor(static_cast<HWND>(window), GA_ROOT) : nullptr;
  for (const Win32DialogWindow* open : open_)
    if (open->hwnd() == top) return top;
  return InnermostWindow();
}

QueueMessage Win32DialogBackend::PumpOneMessage() {
  MSG message;
  if (!::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) return QueueMessage::kNone;
  if (message.message == WM_QUIT) {
    // The modal loops that run once the operation has stopped must see it too.
    ::PostQuitMessage(static_cast<int>(message.wParam));
    return QueueMessage::kQuit;
  }
  HWND dialog = static_cast<HWND>(DialogWindowFor(message.hwnd));
  if (!dialog || !::IsDialogMessageA(dialog, &message)) {
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
  }
  return message.message == WM_CLOSE ? QueueMessage::kClose : QueueMessage::kDispatched;
}

void Win32DialogBackend::ShowMessage(const std::string& text) { ShowMessageOwnedBy(InnermostWindow(), text); }

FileDialogResult Win32DialogBackend::ShowFileDialog(const FileDialogRequest& request) {
  return ShowFileDialogOwnedBy(InnermostWindow(), request);
}

}  // namespace rm
