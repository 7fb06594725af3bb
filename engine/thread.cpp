// A search thread's life: sleeping between searches, waking to one, and its own board.
#include "engine/thread.h"

#include <system_error>

#include "board/board.h"
#include "search/iterative_deepening.h"
#include "engine/thread_pool.h"

namespace tarvin {

Thread::Thread(size_t threadIndex, ThreadPool& threadPool)
    : SearchThreadState(threadPool.table(), threadPool.control()),
      pool_(threadPool),
      ownBoard_(std::make_unique<Board>(20, 20)) {
  index = threadIndex;
  board = ownBoard_.get();
  std::unique_lock lock(mutex_);
  try {
    nativeThread_ = std::thread(&Thread::idleLoop, this);
  } catch (const std::system_error&) {
    // A system without threads (a page that cannot share memory): every search of this thread
    // runs on the caller's thread instead, to its end.
    searching_ = false;
    return;
  }
  wake_.wait(lock, [this] { return !searching_; });
}

Thread::~Thread() {
  if (!hasOwnThread()) return;
  {
    std::lock_guard lock(mutex_);
    exitRequested_ = true;
  }
  wake_.notify_all();
  nativeThread_.join();
}

void Thread::startSearching() {
  if (!hasOwnThread()) {
    search();
    return;
  }
  {
    std::lock_guard lock(mutex_);
    searching_ = true;
  }
  wake_.notify_all();
}

void Thread::waitForSearchFinished() {
  if (!hasOwnThread()) return;  // its searches end before startSearching returns
  std::unique_lock lock(mutex_);
  wake_.wait(lock, [this] { return !searching_; });
}

void Thread::search() { iterativeDeepening(*this); }

void Thread::resizeBoard(int width, int height) {
  ownBoard_ = std::make_unique<Board>(width, height);
  board = ownBoard_.get();
}

void Thread::idleLoop() {
  // Processor-group binding is a Windows service for pools of more than eight threads; a pool
  // here never holds that many, so the thread runs wherever the system puts it.
  while (true) {
    std::unique_lock lock(mutex_);
    searching_ = false;
    while (!exitRequested_ && !searching_) {
      wake_.notify_all();  // a constructor or a waitForSearchFinished may be waiting
      wake_.wait(lock);
    }
    if (exitRequested_) return;
    lock.unlock();
    search();
  }
}

}  // namespace tarvin
