/*
 * Passes events to the pages' streams, one text buffer for each stream. publish() appends the
 * formatted event to the buffers, and next(), called by a stream's reader, waits for text and
 * takes all of it at once. One mutex guards the streams and the closed flag.
 */
#include "tools/board/event_hub.h"

namespace tarvin::webboard {

std::string EventHub::format(std::string_view event, std::string_view json) {
  std::string out = "event: ";
  out += event;
  out += "\ndata: ";
  out += json;  // JSON text written by the server holds no line breaks
  // In a server-sent event stream the blank line ends the event.
  out += "\n\n";
  return out;
}

int EventHub::subscribe(const std::string& token, std::string initial) {
  std::lock_guard lock(mutex_);
  const int id = nextId_++;
  streams_[id] = Stream{token, std::move(initial), false};
  return id;
}

std::string EventHub::unsubscribe(int id) {
  std::lock_guard lock(mutex_);
  const auto stream = streams_.find(id);
  if (stream == streams_.end()) return {};
  std::string token = std::move(stream->second.token);
  streams_.erase(stream);
  return token;
}

bool EventHub::next(int id, std::string& out, std::chrono::milliseconds wait) {
  out.clear();
  std::unique_lock lock(mutex_);
  auto stream = streams_.find(id);
  if (stream == streams_.end()) return false;
  ready_.wait_for(lock, wait, [&] {
    // Looked up again at each wake-up, because unsubscribe() may erase the stream while the wait
    // has released the mutex.
    stream = streams_.find(id);
    return closed_ || stream == streams_.end() || !stream->second.pending.empty() || stream->second.dropped;
  });
  if (closed_ || stream == streams_.end() || stream->second.dropped) return false;
  out.swap(stream->second.pending);
  // After a time-out this is also true, with out empty; false tells the reader to end the stream.
  return true;
}

void EventHub::publish(std::string_view event, std::string_view json) {
  const std::string text = format(event, json);
  {
    std::lock_guard lock(mutex_);
    for (auto& [id, stream] : streams_) {
      // A reader that falls too far behind loses its stream rather than single events.
      if (stream.pending.size() + text.size() > MaxPending) {
        stream.dropped = true;
        stream.pending.clear();
        continue;
      }
      stream.pending += text;
    }
  }
  ready_.notify_all();
}

void EventHub::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  ready_.notify_all();
}

bool EventHub::hasStream(const std::string& token) const {
  std::lock_guard lock(mutex_);
  for (const auto& [id, stream] : streams_) {
    if (!token.empty() && stream.token == token && !stream.dropped) return true;
  }
  return false;
}

}  // namespace tarvin::webboard
