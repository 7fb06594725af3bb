#include "app/input_queue.h"

#include <istream>
#include <thread>

#include "app/text.h"

namespace tarvin {

void InputQueue::push(std::string_view line) {
  {
    std::lock_guard lock(inputMutex_);
    inputQueue_.emplace_back(line);
  }
  inputReady_.notify_one();
}

std::optional<std::string> InputQueue::take() {
  std::unique_lock lock(inputMutex_);
  inputReady_.wait(lock, [this] { return !inputQueue_.empty() || closed_; });
  if (inputQueue_.empty()) return std::nullopt;
  std::string line = std::move(inputQueue_.front());
  inputQueue_.pop_front();
  return line;
}

void InputQueue::close() {
  {
    std::lock_guard lock(inputMutex_);
    closed_ = true;
  }
  inputReady_.notify_all();
}

void readInput(InputQueue& queue, std::istream& in) {
  std::string line;
  while (std::getline(in, line)) {
    // A peer that ends its lines with "\r\n" (the Windows convention) sends the same lines.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Empty lines never reach the command loop.
    if (line.empty()) {
      if (queue.stopRequested()) break;
      continue;
    }
    // Only the bare word ends reading here; "END" with blanks around it still reaches the loop,
    // which trims it and ends the run there.
    if (equalsIgnoringCase(line, "END")) queue.requestStop();
    queue.push(line);
    if (queue.stopRequested()) break;
  }
  queue.close();
}

void startInputReader(std::shared_ptr<InputQueue> queue, std::istream& in) {
  std::thread([queue = std::move(queue), &in] { readInput(*queue, in); }).detach();
}

}  // namespace tarvin
