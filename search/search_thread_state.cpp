#include "search/search_thread_state.h"

namespace tarvin {

SearchThreadState::SearchThreadState() : history(std::make_unique<HistoryTables>()) {}

SearchThreadState::~SearchThreadState() = default;

void SearchThreadState::checkTime() { callsCnt = 1024; }

}  // namespace tarvin
