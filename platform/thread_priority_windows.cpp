#include "platform/thread_priority.h"

namespace tarvin::platform {

// The only helper thread that asks for it brings table pages in, which Windows does not do
// (large pages are resident from the start; ordinary ones come in as the search writes them).
void setBackgroundPriority(std::thread&, bool) {}

}  // namespace tarvin::platform
