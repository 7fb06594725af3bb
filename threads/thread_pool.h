// The search threads, the stop flag they share and the number of lines a search works out.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "search/search_control.h"
#include "threads/main_thread.h"
#include "threads/thread.h"

namespace tarvin {

// The pool holds one search thread: every request for more gives the main thread alone.
constexpr size_t ThreadCapacity = 1;

class ThreadPool {
 public:
  ~ThreadPool() { destroyThreads(); }

  // Replaces every thread by a fresh set of min(threadCount, capacity) threads (the main thread
  // first) and sets the lines per search. Only while no search runs.
  void rebuild(size_t threadCount, size_t multiPV);
  // Ends every thread, the last first.
  void destroyThreads();

  MainThread* mainThread() const { return static_cast<MainThread*>(threads_[0].get()); }
  size_t size() const { return size_; }
  Thread& operator[](size_t i) const { return *threads_[i]; }

  // Raised to end the running search; cleared by StartThinking.
  std::atomic<bool>& stop() const { return searchControl.stop; }
  // Principal variations each search works out (at least 1).
  size_t multiPV() const { return searchControl.multiPV; }
  void setMultiPV(size_t count) { searchControl.multiPV = count ? count : 1; }

  // Nodes searched by every thread since its board was last set up.
  uint64_t nodesSearched() const;

 private:
  void deleteLast();

  std::array<std::unique_ptr<Thread>, ThreadCapacity> threads_;
  size_t size_ = 0;
};

// The search threads of the process.
extern ThreadPool Threads;

}  // namespace tarvin
