#include "platform/win32_stop_requests.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace rm {
namespace {

// The system gives a closing console or an ending session about five seconds
// before it ends the process anyway.
constexpr DWORD kWaitForFinishMs = 4000;

// g_stop is taken by the message loop; g_signal stays for ConsoleStopSignal.
volatile LONG g_stop = 0;
volatile LONG g_signal = 0;
volatile LONG g_caught = 0;
HANDLE g_finished = nullptr;  // manual-reset event, set by ConsoleProgramFinished
HWND g_session_window = nullptr;

void RequestStop(StopSignal signal) {
  // The first request decides the exit status.
  InterlockedCompareExchange(&g_signal, static_cast<LONG>(signal), static_cast<LONG>(StopSignal::kNone));
  InterlockedExchange(&g_stop, 1);
}

void WaitUntilFinished() {
  if (g_finished != nullptr) ::WaitForSingleObject(g_finished, kWaitForFinishMs);
}

BOOL WINAPI OnConsoleControl(DWORD event) { return HandleConsoleEvent(event); }

LRESULT CALLBACK SessionWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_QUERYENDSESSION: return TRUE;  // nothing to ask the user: the roster is saved on the way out
    case WM_ENDSESSION:
      if (wparam) {
        RequestStop(StopSignal::kTerminate);
        WaitUntilFinished();
      }
      return 0;
    default: return ::DefWindowProcW(window, message, wparam, lparam);
  }
}

DWORD WINAPI SessionWindowThread(void* ready) {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = SessionWindowProc;
  window_class.hInstance = ::GetModuleHandleW(nullptr);
  window_class.lpszClassName = L"RostermillSessionEnd";
  ::RegisterClassW(&window_class);
  // A top-level window that is never shown: message-only windows are not told
  // of the session's end.
  g_session_window = ::CreateWindowExW(0, window_class.lpszClassName, L"Rostermill", WS_OVERLAPPED, 0, 0, 0, 0,
                                       nullptr, nullptr, window_class.hInstance, nullptr);
  ::SetEvent(static_cast<HANDLE>(ready));
  if (g_session_window == nullptr) return 1;
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) ::DispatchMessageW(&message);
  return 0;
}

}  // namespace

void CatchConsoleStopRequests() {
  if (InterlockedExchange(&g_caught, 1) != 0) return;
  g_finished = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  HANDLE ready = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = ::CreateThread(nullptr, 0, SessionWindowThread, ready, 0, nullptr);
  if (thread != nullptr) {
    ::WaitForSingleObject(ready, 5000);
    ::CloseHandle(thread);
  }
  ::CloseHandle(ready);
}

bool TakeConsoleStopRequest() { return InterlockedExchange(&g_stop, 0) != 0; }

StopSignal ConsoleStopSignal() { return static_cast<StopSignal>(InterlockedCompareExchange(&g_signal, 0, 0)); }

void ConsoleProgramFinished() {
  if (g_finished != nullptr) ::SetEvent(g_finished);
}

int HandleConsoleEvent(unsigned long event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      RequestStop(StopSignal::kInterrupt);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      // The process ends when this returns: first let the program save.
      RequestStop(StopSignal::kTerminate);
      WaitUntilFinished();
      return TRUE;
    default: return FALSE;  // the default handling
  }
}

void* SessionEndWindow() { return g_session_window; }

}  // namespace rm
