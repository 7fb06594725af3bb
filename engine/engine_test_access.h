// The way in for tests, benchmarks and fuzz targets that size the table and the threads by hand
// or read what a search left in them. The protocol side never includes it (it cannot: it does
// not see the search).
#pragma once

#include "engine/engine.h"
#include "engine/engine_parts.h"

namespace tarvin {

struct EngineTestAccess {
  static TranspositionTable& table(Engine& engine) { return engine.parts_->table; }
  static ThreadPool& threads(Engine& engine) { return engine.parts_->threads; }
};

}  // namespace tarvin
