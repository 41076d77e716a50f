// Acting as another user in tests of hostile folders. The program often runs as
// root over account folders that the game server's less trusted user can write;
// these tests play that user: a child process drops to "nobody" and plants the
// links, FIFOs and files an attacker would. Root ignores file permissions, so
// tests of unreadable or read-only files need such a user too.
#ifndef ROSTERMILL_TESTS_SUPPORT_OTHER_USER_H_
#define ROSTERMILL_TESTS_SUPPORT_OTHER_USER_H_

#include <functional>
#include <string>

namespace rm::test {

// The user and group the tests act as: "nobody" and "nogroup".
inline constexpr unsigned kOtherUserId = 65534;
inline constexpr unsigned kOtherGroupId = 65534;

// Whether this process can act as another user (it runs as root on a system with
// users). Tests that need it skip with the reason otherwise.
bool CanActAsOtherUser();

// Runs action in a child process that has become the other user. Returns true
// when the action returned true; false when it failed or the child could not
// change its user. The action must not use GoogleTest assertions.
bool RunAsOtherUser(const std::function<bool()>& action);

// Gives path (a file or folder) to the other user, as a game server's account
// folder belongs to the game server's user.
bool GiveToOtherUser(const std::string& path);

// Runs action in a child process with a time limit: true when it returned true
// in time. A child still running after seconds is killed (false), so that a test
// of a fault that hangs fails instead of hanging.
bool RunWithTimeLimit(const std::function<bool()>& action, int seconds);

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_SUPPORT_OTHER_USER_H_
