// How much of the processor a helper thread may take from the others.
#pragma once

#include <thread>

namespace tarvin::platform {

// With `background` set, the thread runs only when a processor would otherwise be idle, so that
// it never delays a search, of this engine or of another program on the same machine; cleared,
// it runs as any other thread again. Best effort: where the system refuses, nothing changes.
void setBackgroundPriority(std::thread& thread, bool background);

}  // namespace tarvin::platform
