/*
 * Runs test actions in a forked child, optionally after dropping to the other user's ids, and
 * turns the child's exit status into a boolean, killing the child past a time limit.
 */
#include "tests/support/other_user.h"

#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace rm::test {
namespace {

// Waits for child; kills it after seconds (0: no limit). True when it exited 0.
bool WaitForChild(pid_t child, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int status = 0;
    // With a limit the wait polls every 5 ms; without one it blocks, so the deadline is never
    // reached.
    pid_t done = ::waitpid(child, &status, seconds > 0 ? WNOHANG : 0);
    if (done == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (done < 0) return false;
    // The killed child is reaped as well, so no zombie is left.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool RunInChild(const std::function<bool()>& action, bool as_other_user, int seconds) {
  // Flushing all stdio first keeps buffered output from being written by both processes.
  std::fflush(nullptr);
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    if (as_other_user) {
      // Groups, then group id, then user id: once the user id is dropped the others can no longer
      // change. Exit code 3 marks this failure.
      if (::setgroups(0, nullptr) != 0 || ::setresgid(kOtherGroupId, kOtherGroupId, kOtherGroupId) != 0 ||
          ::setresuid(kOtherUserId, kOtherUserId, kOtherUserId) != 0) {
        ::_exit(3);
      }
    }
    ::_exit(action() ? 0 : 1);
  }
  return WaitForChild(child, seconds);
}

}  // namespace

bool CanActAsOtherUser() { return ::geteuid() == 0; }

bool RunAsOtherUser(const std::function<bool()>& action) { return RunInChild(action, true, 60); }

bool GiveToOtherUser(const std::string& path) { return ::chown(path.c_str(), kOtherUserId, kOtherGroupId) == 0; }

bool RunWithTimeLimit(const std::function<bool()>& action, int seconds) { return RunInChild(action, false, seconds); }

}  // namespace rm::test
