// Commands that think need what start-up prepares: the tables, the search thread and a table.
#include <gtest/gtest.h>

#include "board/pattern_table.h"
#include "search/reductions.h"
#include "search/tt.h"
#include "threads/thread_pool.h"

namespace tarvin {
namespace {

class SearchEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    buildClassTable();
    initSearchTables(2);
    TT.resize(size_t{8} << 20);
    Threads.rebuild(1, 1);
  }
  void TearDown() override { Threads.destroyThreads(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new SearchEnvironment);

}  // namespace
}  // namespace tarvin
