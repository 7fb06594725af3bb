// The queue of input lines between the reader thread and the command loop.
#include "app/input_queue.h"

#include <algorithm>
#include <istream>
#include <thread>

#include "app/text.h"

namespace tarvin {

void InputQueue::push(std::string_view line) {
  {
    std::lock_guard lock(inputMutex_);
    inputQueue_.push_back(Entry{std::string(line), {}});
  }
  inputReady_.notify_one();
}

void InputQueue::post(Task task) {
  {
    std::lock_guard lock(inputMutex_);
    inputQueue_.push_back(Entry{{}, std::move(task)});
  }
  inputReady_.notify_one();
}

std::optional<std::string> InputQueue::take() {
  while (true) {
    Task task;
    {
      std::unique_lock lock(inputMutex_);
      inputReady_.wait(lock, [this] { return !inputQueue_.empty() || closed_ || !waits_; });
      if (inputQueue_.empty()) return std::nullopt;
      Entry entry = std::move(inputQueue_.front());
      inputQueue_.pop_front();
      if (!entry.task) return std::move(entry.line);
      task = std::move(entry.task);
    }
    // Run unlocked: a task may write replies while the reader goes on queueing lines.
    task();
  }
}

InputQueue::Task InputQueue::takePosted() {
  std::lock_guard lock(inputMutex_);
  const auto posted = std::find_if(inputQueue_.begin(), inputQueue_.end(),
                                   [](const Entry& e) { return static_cast<bool>(e.task); });
  if (posted == inputQueue_.end()) return {};
  Task task = std::move(posted->task);
  inputQueue_.erase(posted);
  return task;
}

void InputQueue::runPosted() {
  while (Task task = takePosted()) task();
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
