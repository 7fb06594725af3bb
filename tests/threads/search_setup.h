// The process-wide tables a search needs, prepared once for every test that searches.
#pragma once

#include "board/pattern_table.h"
#include "search/reductions.h"
#include "search/tt.h"
#include "threads/thread_pool.h"

namespace tarvin::testing {

inline void prepareSearch() {
  static const bool prepared = [] {
    buildClassTable();
    initSearchTables(2);
    TT.resize(size_t{8} << 20);
    Threads.rebuild(1, 1);
    return true;
  }();
  (void)prepared;
}

}  // namespace tarvin::testing
