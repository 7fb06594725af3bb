// The queue of input lines between the input reader thread and the command loop, and of the work
// other threads hand to the command loop in their place among the lines.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tarvin {

// Lines waiting for the command loop, oldest first, kept as received, with the tasks posted among
// them. Shared by the reader and the controller, so a reader still blocked on input never outlives
// the queue it writes to.
class InputQueue {
 public:
  // Work for the taker's thread: a finished search hands its move over this way.
  using Task = std::function<void()>;

  // Appends a line at the back and wakes one waiting taker.
  void push(std::string_view line);

  // Appends a task at the back and wakes one waiting taker, who runs it when it comes to it.
  void post(Task task);

  // Removes the oldest line, waiting while none is queued; tasks queued before it are run first,
  // on this thread, in their order. Empty once the input has ended and every queued line has
  // been taken (and every task run).
  std::optional<std::string> take();

  // Runs every posted task now, in the order posted, and leaves the lines where they are: for a
  // taker that has waited for a search and must take its move over before going on.
  void runPosted();

  // Marks the end of input: no line will follow the ones already queued.
  void close();

  // From now on take() answers at once when nothing is queued, as at the end of input, instead of
  // waiting: for a host that queues every line of a command before running it.
  void answerAtOnceWhenEmpty() {
    std::lock_guard lock(inputMutex_);
    waits_ = false;
  }

  // Asks the reader to stop after its next queued line or at its next empty line.
  void requestStop() { readerStop_.store(true); }
  bool stopRequested() const { return readerStop_.load(); }

 private:
  std::mutex inputMutex_;
  std::condition_variable inputReady_;
  // A line, or a task when `task` is set.
  struct Entry {
    std::string line;
    Task task;
  };
  // The oldest posted task, removed from the queue; empty when none is queued.
  Task takePosted();

  std::deque<Entry> inputQueue_;
  bool closed_ = false;
  bool waits_ = true;
  std::atomic<bool> readerStop_{false};
};

// The input reader: moves every non-empty line of `in` into the queue until end of input, a read
// error or a line that upper-cases to exactly "END"; then closes the queue. Lines may end in "\n"
// or "\r\n".
void readInput(InputQueue& queue, std::istream& in);

// Runs readInput on a detached thread that shares ownership of the queue.
void startInputReader(std::shared_ptr<InputQueue> queue, std::istream& in);

}  // namespace tarvin
