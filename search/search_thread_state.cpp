#include "search/search_thread_state.h"

#include <new>

namespace tarvin {

// The statistics tables are plain integers; calloc hands large blocks out as fresh zero pages from
// the operating system, so a new thread costs no zeroing until its first search clears them.
SearchThreadState::SearchThreadState()
    : history(static_cast<HistoryTables*>(std::calloc(1, sizeof(HistoryTables)))) {
  if (!history) throw std::bad_alloc();
}

SearchThreadState::~SearchThreadState() = default;

void SearchThreadState::checkTime() { callsCnt = 1024; }

}  // namespace tarvin
