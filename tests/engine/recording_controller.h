// A search controller for tests: every reply and action of the search, in order, as text.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "board/board.h"
#include "engine/search_controller.h"

namespace tarvin::testing {

class RecordingController : public SearchController {
 public:
  void setSearching(bool on) override {
    searching = on;
    record(on ? "<searching>" : "<searching cleared>");
  }
  bool guiMode() const override { return gui; }
  bool showDetail() const override { return detail; }
  Database* activeDatabase() override { return nullptr; }
  // Takes the move over as a command thread would: lowers `searching`, then replies a played move.
  void searchEnded(Move move, bool play) override {
    setSearching(false);
    if (play && move != NoMove) record(std::to_string(move.x()) + "," + std::to_string(move.y()));
  }
  std::string moveText(const Board&, Move m) const override {
    return std::string("p").append(std::to_string(m.x())).append(".").append(
        std::to_string(m.y()));
  }
  void message(std::string_view text) override { record("MESSAGE " + std::string(text)); }
  void messageArrow(std::string_view text, std::string_view from, std::string_view to) override {
    record("MESSAGE " + std::string(text) + std::string(from) + " -> " + std::string(to));
  }
  void logTagged(std::string_view prefix, std::string_view text) override {
    record("<log " + std::string(prefix) + " : " + std::string(text) + ">");
  }

  // The events so far.
  std::vector<std::string> events() {
    std::lock_guard lock(mutex_);
    return events_;
  }
  // The events that do not begin with the prefix.
  std::vector<std::string> eventsWithout(std::string_view prefix) {
    std::vector<std::string> kept;
    for (std::string& e : events())
      if (!e.starts_with(prefix)) kept.push_back(std::move(e));
    return kept;
  }

  std::atomic<bool> searching{false};
  bool gui = false;
  bool detail = false;

 private:
  void record(std::string text) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(text));
  }
  std::mutex mutex_;
  std::vector<std::string> events_;
};

}  // namespace tarvin::testing
