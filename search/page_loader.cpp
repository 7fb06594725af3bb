// Bringing a big block's pages in on a helper thread before the search needs them.
#include "search/page_loader.h"

#include <algorithm>
#include <system_error>

namespace tarvin {

void PageLoader::load(void* base, size_t bytes, Progress progress) {
  stop();
  if (!base || bytes == 0 || !source_.bringIn) {
    if (progress) progress(bytes);
    return;
  }
  stopRequested_.store(false, std::memory_order_relaxed);
  auto work = [this, first = static_cast<char*>(base), bytes, progress] {
    for (size_t done = 0; done < bytes; done += PieceBytes) {
      if (stopRequested_.load(std::memory_order_relaxed)) break;
      const size_t piece = std::min(PieceBytes, bytes - done);
      // A system that cannot do it leaves the pages to come in as the search writes them.
      if (!source_.bringIn(first + done, piece)) break;
      if (progress) progress(done + piece);
    }
    if (progress) progress(bytes);
  };
  try {
    worker_ = std::thread(work);
  } catch (const std::system_error&) {
    // No thread to be had: the pages come in as the search writes them, as without a loader.
    if (progress) progress(bytes);
  }
}

void PageLoader::stop() {
  stopRequested_.store(true, std::memory_order_relaxed);
  wait();
}

void PageLoader::wait() {
  if (worker_.joinable()) worker_.join();
}

}  // namespace tarvin
