// The end of the session and a closing console end a Windows console program
// as soon as its handler returns. The handler sets the stop request and waits
// until the program has finished (its Env is gone, after the roster is saved),
// a few seconds at most. The stop requests are the process's own, so this test
// program holds nothing else.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#undef DeleteFile
#undef ReplaceFile

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "platform/console_env.h"
#include "platform/win32_stop_requests.h"

namespace rm {
namespace {

TEST(SessionEndTest, TheProgramIsToldToStopAndTheSessionWaitsUntilItHasFinished) {
  std::unique_ptr<Env> env = CreateConsoleEnv();
  env->CatchStopRequests();
  HWND window = static_cast<HWND>(SessionEndWindow());
  ASSERT_NE(window, nullptr);
  DWORD_PTR answer = 0;
  ASSERT_TRUE(::SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF, SMTO_BLOCK, 5000, &answer));
  EXPECT_EQ(answer, static_cast<DWORD_PTR>(TRUE));  // the session may end

  std::atomic<bool> finished{false};
  std::atomic<bool> session_saw_finish{false};
  std::atomic<bool> console_saw_finish{false};
  std::thread session([&] {
    ::SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    session_saw_finish = finished.load();
  });
  std::thread console([&] {
    EXPECT_TRUE(HandleConsoleEvent(CTRL_CLOSE_EVENT));
    console_saw_finish = finished.load();
  });
  // The program's loop sees a close request, then the exit status of a
  // terminated program.
  QueueMessage seen = QueueMessage::kNone;
  for (int i = 0; i < 500 && seen == QueueMessage::kNone; ++i) {
    seen = env->PumpOneMessage();
    if (seen == QueueMessage::kNone) ::Sleep(10);
  }
  EXPECT_EQ(seen, QueueMessage::kClose);
  EXPECT_EQ(env->StopSignalReceived(), StopSignal::kTerminate);
  ::Sleep(300);  // the program saves its roster; neither handler has returned
  finished = true;
  const auto released = std::chrono::steady_clock::now();
  env.reset();
  session.join();
  console.join();
  EXPECT_TRUE(session_saw_finish);
  EXPECT_TRUE(console_saw_finish);
  // Released by the program's finish, not by the end of the handlers' wait.
  EXPECT_LT(std::chrono::steady_clock::now() - released, std::chrono::seconds(3));
}

}  // namespace
}  // namespace rm
