// One engine's search machinery, made once at start-up: the transposition table and the pool of
// threads that search it, with the stop flag and the line count they share. The protocol side
// holds it and reaches every search through it.
#pragma once

#include "search/tt.h"
#include "threads/thread_pool.h"

namespace tarvin {

class Engine {
 public:
  // An empty table (no memory of its own yet) and an empty pool: start-up sizes both.
  Engine() = default;
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  TranspositionTable& table() { return table_; }
  ThreadPool& threads() { return threads_; }

 private:
  // Declared first: the threads search the table until the pool has ended them.
  TranspositionTable table_;
  ThreadPool threads_{table_};
};

}  // namespace tarvin
