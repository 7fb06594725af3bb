// One search thread's own state: made with the engine's table and control, and its time check.
#include "search/search_thread_state.h"

#include <new>

namespace tarvin {

// The statistics tables are plain integers and come as fresh zero pages from the operating
// system, so a new thread costs no zeroing; their pages come in on a helper thread.
SearchThreadState::SearchThreadState(TranspositionTable& sharedTable, SearchControl& sharedControl)
    : table(&sharedTable), control(&sharedControl) {
  LargeMemory block = allocateLargeMemory(sizeof(HistoryTables));
  if (!block.base) throw std::bad_alloc();
  history = std::unique_ptr<HistoryTables, LargeMemoryDeleter>(
      static_cast<HistoryTables*>(block.base), LargeMemoryDeleter{block});
  historyPages.load(block.base, block.bytes);
}

SearchThreadState::~SearchThreadState() = default;

void SearchThreadState::checkTime() { callsCnt = 1024; }

}  // namespace tarvin
