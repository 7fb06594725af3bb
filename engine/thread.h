// A search thread: a native thread that sleeps between searches, with its own position, root
// moves and move-ordering statistics.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "search/search_thread_state.h"

namespace tarvin {

class ThreadPool;

class Thread : public SearchThreadState {
 public:
  // Returns once the new thread sleeps in its idle loop, so a startSearching right after is
  // never lost. index is the pool's size before the thread joins it; the thread searches with the
  // pool's table and stop flag.
  Thread(size_t index, ThreadPool& pool);
  // Wakes the idle thread to leave, and joins it.
  ~Thread() override;
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Wakes the thread to run one search; a thread without a system thread of its own runs the
  // search here, before it returns.
  void startSearching();
  // Whether the thread runs on a system thread of its own (the system gave one).
  bool hasOwnThread() const { return nativeThread_.joinable(); }
  // Waits until the thread is idle again.
  void waitForSearchFinished();

  // The work of one search: the iterative deepening over the thread's board and root moves.
  virtual void search();

  // Replaces the thread's board by an empty one of another size. Only while the thread is idle.
  void resizeBoard(int width, int height);

  ThreadPool& pool() const { return pool_; }

 private:
  void idleLoop();

  ThreadPool& pool_;
  std::thread nativeThread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool exitRequested_ = false;
  bool searching_ = true;
  std::unique_ptr<Board> ownBoard_;
};

}  // namespace tarvin
