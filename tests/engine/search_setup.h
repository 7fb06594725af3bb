// The engine the thread tests search with, with the process-wide tables a search needs, prepared
// once for every test that searches.
#pragma once

#include <gtest/gtest.h>

#include "board/pattern_table.h"
#include "engine/engine.h"
#include "engine/engine_test_access.h"
#include "engine/main_thread.h"
#include "engine/thread_pool.h"

namespace tarvin::testing {

// Built tables, an 8 MiB table and one search thread the first time; the same engine after.
inline Engine& prepareSearch() {
  static Engine engine;
  static const bool prepared = [] {
    preparePatternTables();
    EngineTestAccess::table(engine).resize(size_t{8} << 20);
    EngineTestAccess::threads(engine).rebuild(1, 1);
    return true;
  }();
  (void)prepared;
  return engine;
}

// Tests that start searches on the prepared engine's pool; each ends by waiting for its search
// and leaving the pool at one thread.
class SearchPoolTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { prepareSearch(); }

  ThreadPool& pool = EngineTestAccess::threads(prepareSearch());
  void TearDown() override {
    pool.mainThread()->waitForSearchFinished();
    pool.rebuild(1, 1);
  }
};

}  // namespace tarvin::testing
