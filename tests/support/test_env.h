// TestEnv: the Env of a test fixture, a FaultInjectingEnv over the platform's own
// Env, which it owns. platform() is that real Env, for a test that wraps it again.
#ifndef ROSTERMILL_TESTS_SUPPORT_TEST_ENV_H_
#define ROSTERMILL_TESTS_SUPPORT_TEST_ENV_H_

#include <memory>

#include "platform/env.h"
#include "platform/fault_injecting_env.h"

namespace rm::test {

namespace internal {
// Holds the platform's Env so that it is built before the FaultInjectingEnv
// that refers to it.
struct PlatformEnvHolder {
  std::unique_ptr<Env> platform_env = CreatePlatformEnv();
};
}  // namespace internal

class TestEnv : private internal::PlatformEnvHolder, public FaultInjectingEnv {
 public:
  TestEnv() : FaultInjectingEnv(*platform_env) {}
  Env& platform() { return *platform_env; }
};

}  // namespace rm::test

#endif  // ROSTERMILL_TESTS_SUPPORT_TEST_ENV_H_
