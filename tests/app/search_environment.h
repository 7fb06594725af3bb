// The engine every command test searches with, prepared once for the whole test program.
#pragma once

#include "engine/engine.h"

namespace tarvin::testing {

// Built tables, one search thread and an 8 MiB table; the program's environment makes it before
// the first test and ends its threads after the last.
Engine& testEngine();

}  // namespace tarvin::testing
