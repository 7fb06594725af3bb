// Commands that think need what start-up prepares: the tables, the search thread and a table.
#include "search_environment.h"

#include <gtest/gtest.h>

#include "board/pattern_table.h"
#include "engine/engine_test_access.h"

namespace tarvin::testing {

Engine& testEngine() {
  static Engine engine;
  return engine;
}

namespace {

class SearchEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    preparePatternTables();
    EngineTestAccess::table(testEngine()).resize(size_t{8} << 20);
    EngineTestAccess::threads(testEngine()).rebuild(1, 1);
  }
  void TearDown() override { EngineTestAccess::threads(testEngine()).destroyThreads(); }
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new SearchEnvironment);

}  // namespace
}  // namespace tarvin::testing
