// What an Engine holds inside: the transposition table and the pool of threads that search it.
// Only the engine's own code and the test access (engine/engine_test_access.h) see it.
#pragma once

#include "engine/engine.h"
#include "engine/thread_pool.h"
#include "search/tt.h"

namespace tarvin {

struct Engine::Parts {
  // Declared first: the threads search the table until the pool has ended them.
  TranspositionTable table;
  ThreadPool threads{table};
};

}  // namespace tarvin
