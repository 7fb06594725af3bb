// The queue of input lines between the input reader thread and the command loop.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <iosfwd>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace tarvin {

// Lines waiting for the command loop, oldest first, kept as received. Shared by the reader and the
// controller, so a reader still blocked on input never outlives the queue it writes to.
class InputQueue {
 public:
  // Appends a line at the back and wakes one waiting taker.
  void push(std::string_view line);

  // Removes the oldest line, waiting while none is queued; empty once the input has ended and
  // every queued line has been taken.
  std::optional<std::string> take();

  // Marks the end of input: no line will follow the ones already queued.
  void close();

  // Asks the reader to stop after its next queued line or at its next empty line.
  void requestStop() { readerStop_.store(true); }
  bool stopRequested() const { return readerStop_.load(); }

 private:
  std::mutex inputMutex_;
  std::condition_variable inputReady_;
  std::deque<std::string> inputQueue_;
  bool closed_ = false;
  std::atomic<bool> readerStop_{false};
};

// The input reader: moves every non-empty line of `in` into the queue until end of input, a read
// error or a line that upper-cases to exactly "END"; then closes the queue. Lines may end in "\n"
// or "\r\n".
void readInput(InputQueue& queue, std::istream& in);

// Runs readInput on a detached thread that shares ownership of the queue.
void startInputReader(std::shared_ptr<InputQueue> queue, std::istream& in);

}  // namespace tarvin
