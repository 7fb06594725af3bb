// The search threads, the table and stop flag they share, and the number of lines a search works
// out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "search/search_control.h"
#include "engine/main_thread.h"
#include "engine/thread.h"

namespace tarvin {

class TranspositionTable;

// The most search threads a pool ever holds.
constexpr size_t ThreadCapacity = 64;

// The threads a pool holds on this machine: its hardware threads, at least 1, at most
// ThreadCapacity.
size_t machineThreadCapacity();

class ThreadPool {
 public:
  // An empty pool whose threads will search `table`, which must outlive it.
  explicit ThreadPool(TranspositionTable& table) : table_(table) {}
  ~ThreadPool() { destroyThreads(); }
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  // Replaces every thread by a fresh set of min(threadCount, machineThreadCapacity()) threads
  // (the main thread first, then the helpers that search the same root beside it) and sets the
  // lines per search. Only while no search runs.
  void rebuild(size_t threadCount, size_t multiPV);
  // Ends every thread, the last first.
  void destroyThreads();

  MainThread* mainThread() const { return static_cast<MainThread*>(threads_[0].get()); }
  size_t size() const { return size_; }
  Thread& operator[](size_t i) const { return *threads_[i]; }

  TranspositionTable& table() const { return table_; }
  SearchControl& control() { return control_; }

  // Raised to end the running search; cleared by StartThinking.
  std::atomic<bool>& stop() { return control_.stop; }
  // Principal variations each search works out (at least 1).
  size_t multiPV() const { return control_.multiPV; }
  void setMultiPV(size_t count) { control_.multiPV = count ? count : 1; }
  // The late-move reductions of a caution factor (0 to 4) for the searches from now on.
  void setCautionFactor(int factor) { control_.choose(control_.evaluation, factor); }
  const ReductionTable& reductions() const { return *control_.reductions; }
  // The evaluation of the searches from now on.
  void setEvaluation(EvaluationKind evaluation) { control_.choose(evaluation, control_.cautionFactor); }
  EvaluationKind evaluation() const { return control_.evaluation; }

  // Nodes searched by every thread since its board was last set up.
  uint64_t nodesSearched() const;

 private:
  void deleteLast();

  TranspositionTable& table_;
  SearchControl control_;
  std::array<std::unique_ptr<Thread>, ThreadCapacity> threads_;
  size_t size_ = 0;
};

}  // namespace tarvin
