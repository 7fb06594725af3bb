// Brings the pages of a big block in on a helper thread, so that the first searches after the
// block is made do not pay for its page faults, while the command that made it answers at once.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>

#include "search/large_memory.h"

namespace tarvin {

class PageLoader {
 public:
  explicit PageLoader(MemorySource source = SystemMemory) : source_(source) {}
  // Stops a load in progress.
  ~PageLoader() { stop(); }
  PageLoader(const PageLoader&) = delete;
  PageLoader& operator=(const PageLoader&) = delete;

  // Called on the loading thread with the number of bytes from the start of the block that are
  // in, after every piece; and once with the whole size when the load is over, however it ends
  // (every page in, no way to bring pages in, stopped, no thread to be had), after which the
  // whole block is the searches' to fault in as they go.
  using Progress = std::function<void(size_t bytesIn)>;

  // Starts bringing in [base, base + bytes), a piece at a time, with the source's bringIn, and
  // returns at once. A load in progress is stopped first. The block may be read and written
  // meanwhile: bringIn leaves what the pages hold unchanged.
  void load(void* base, size_t bytes, Progress progress = {});
  // Ends the load in progress early; on return nothing of the block is touched any more, so it
  // may be given back. Must be called before the block being loaded is released.
  void stop();
  // Waits until the load in progress has brought in every page (or given up).
  void wait();

  // Bytes asked for at a time: one huge page, so a stop is never held up for long.
  static constexpr size_t PieceBytes = size_t{2} << 20;

 private:
  MemorySource source_;
  std::thread worker_;
  std::atomic<bool> stopRequested_{false};
};

}  // namespace tarvin
