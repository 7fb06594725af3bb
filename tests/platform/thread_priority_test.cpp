#include "platform/thread_priority.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace tarvin::platform {
namespace {

#ifdef __linux__
int policyOf(std::thread& thread) {
  int policy = -1;
  sched_param parameters{};
  pthread_getschedparam(thread.native_handle(), &policy, &parameters);
  return policy;
}

// A loader put in the background must come back to the ordinary policy without privileges, or
// whoever waits for it could wait behind every busy thread of the machine.
TEST(PlatformThreadPriority, ABackgroundThreadRunsOnlyWhenIdleAndComesBack) {
  std::atomic<bool> release{false};
  std::thread thread([&release] {
    while (!release.load()) std::this_thread::yield();
  });
  setBackgroundPriority(thread, true);
  EXPECT_EQ(policyOf(thread), SCHED_IDLE);
  setBackgroundPriority(thread, false);
  EXPECT_EQ(policyOf(thread), SCHED_OTHER);
  release = true;
  thread.join();
}
#endif

}  // namespace
}  // namespace tarvin::platform
