// Making and ending the search threads, and the nodes they searched.
#include "engine/thread_pool.h"

#include <algorithm>
#include <thread>

#include "board/board.h"

namespace tarvin {

void ThreadPool::deleteLast() {
  size_t last = size_;
  while (last > 0 && !threads_[last - 1]) --last;
  if (last == 0) {
    size_ = 0;
    return;
  }
  size_ = last - 1;
  threads_[last - 1].reset();
}

void ThreadPool::destroyThreads() {
  while (size_ > 0) deleteLast();
}

size_t machineThreadCapacity() {
  const size_t hardware = std::max(std::thread::hardware_concurrency(), 1u);
  return std::min(hardware, ThreadCapacity);
}

void ThreadPool::rebuild(size_t threadCount, size_t multiPV) {
  destroyThreads();
  threads_[0] = std::make_unique<MainThread>(*this);
  size_ = 1;
  const size_t target = std::min(std::max<size_t>(threadCount, 1), machineThreadCapacity());
  // Without system threads the main thread searches on its caller's, and it searches alone.
  while (size_ < target && threads_[0]->hasOwnThread()) {
    threads_[size_] = std::make_unique<Thread>(size_, *this);
    ++size_;
  }
  setMultiPV(multiPV);
}

uint64_t ThreadPool::nodesSearched() const {
  uint64_t nodes = 0;
  for (size_t i = 0; i < size_; ++i)
    nodes += threads_[i]->board->nodeCount();
  return nodes;
}

}  // namespace tarvin
