// How a Windows console program learns that it should stop: Ctrl+C and
// Ctrl+Break, the console window being closed, and the end of the session
// (logoff, shutdown, a restart for updates). The first two arrive through the
// console's control handler; a program that loads user32, as this one does,
// hears of the session's end only through a top-level window's WM_ENDSESSION,
// so a hidden one is made for it. Windows only.
//
// A closing console or an ending session ends the process as soon as the
// handler returns, without the program's own ending: the handler therefore sets
// the stop request and waits, a few seconds at most, until the program says
// that it has finished (saved its roster).
#ifndef ROSTERMILL_PLATFORM_WIN32_STOP_REQUESTS_H_
#define ROSTERMILL_PLATFORM_WIN32_STOP_REQUESTS_H_

#include "platform/env.h"

namespace rm {

// Installs the console control handler and makes the hidden window that hears
// of the session's end (on a thread of its own). Once per process; later calls
// do nothing.
void CatchConsoleStopRequests();

// Takes the stop request, for the message loop: true once per request.
bool TakeConsoleStopRequest();

// The stop request that arrived, if any; stays set.
StopSignal ConsoleStopSignal();

// Says that the program has finished after a stop request (or without one):
// a handler waiting for it lets the process end now.
void ConsoleProgramFinished();

// The console control handler itself: what the system calls for event (a
// CTRL_*_EVENT). Returns whether the event was handled. For tests, which
// cannot make a console close or a session end.
int HandleConsoleEvent(unsigned long event);

// The hidden window that receives WM_QUERYENDSESSION and WM_ENDSESSION (an
// HWND), once CatchConsoleStopRequests has made it; null before.
void* SessionEndWindow();

}  // namespace rm

#endif  // ROSTERMILL_PLATFORM_WIN32_STOP_REQUESTS_H_
