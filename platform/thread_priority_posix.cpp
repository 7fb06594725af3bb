#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>

namespace tarvin::platform {

void setBackgroundPriority(std::thread& thread, bool background) {
#ifdef SCHED_IDLE
  // SCHED_IDLE threads get a processor only when no ordinary thread wants it. Going back to the
  // ordinary policy needs no privilege.
  sched_param parameters{};
  parameters.sched_priority = 0;
  pthread_setschedparam(thread.native_handle(), background ? SCHED_IDLE : SCHED_OTHER,
                        &parameters);
#else
  (void)thread;
  (void)background;
#endif
}

}  // namespace tarvin::platform
