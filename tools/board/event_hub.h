// The live stream to the pages: every open page has a queue of server-sent events, and each
// event published goes into every queue.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace tarvin::webboard {

class EventHub {
 public:
  // A page's stream; token names the page that owns the board, empty for one that only watches.
  // The first events it receives are `initial`.
  int subscribe(const std::string& token, std::string initial);
  // Closes a stream and returns its token.
  std::string unsubscribe(int id);

  // Waits up to `wait` for the stream's next events and moves them into out (empty on time-out).
  // False once the hub is closed or the stream was dropped for falling too far behind.
  bool next(int id, std::string& out, std::chrono::milliseconds wait);

  // Queues an event for every stream.
  void publish(std::string_view event, std::string_view json);

  // Ends every stream (the server is shutting down).
  void close();

  // Whether a stream with this token is open.
  bool hasStream(const std::string& token) const;

  // One event in the stream's wire form.
  static std::string format(std::string_view event, std::string_view json);

 private:
  struct Stream {
    std::string token;
    std::string pending;
    bool dropped = false;
  };

  // A page that stops reading is dropped once this much waits for it.
  static constexpr size_t MaxPending = 4 << 20;

  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::map<int, Stream> streams_;
  int nextId_ = 1;
  bool closed_ = false;
};

}  // namespace tarvin::webboard
