// A board session on the scripted fake engine, watched through its event stream.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "tools/board/board_session.h"
#include "tools/board/event_hub.h"

namespace tarvin::webboard {

class BoardWithFakeEngine : public ::testing::Test {
 protected:
  using json = nlohmann::json;

  // Starts the session with the fake engine in the given mode and takes the board.
  void start(const std::string& mode) {
    session_ = std::make_unique<BoardSession>(BoardSession::Options{{TARVIN_FAKE_ENGINE, mode}, folder_.path()}, hub_);
    watcher_ = session_->openStream("");
    const Reply claimed = session_->claim();
    ASSERT_EQ(claimed.status, 200);
    token_ = claimed.body["token"];
  }

  void TearDown() override {
    if (session_) session_->closeStream(watcher_);
    session_.reset();
  }

  // Waits for a state event that passes the test and returns it; fails after 20 s. Notices seen
  // on the way are kept in notices_.
  json waitForState(const std::function<bool(const json&)>& test) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    json last;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!buffered_.empty()) {
        const json state = json::parse(buffered_.front());
        buffered_.erase(buffered_.begin());
        last = state;
        if (test(state)) return state;
        continue;
      }
      std::string text;
      if (!hub_.next(watcher_, text, std::chrono::milliseconds(200))) break;
      for (size_t start = 0; start < text.size();) {
        const size_t end = text.find("\n\n", start);
        const std::string block = text.substr(start, end - start);
        start = end + 2;
        const size_t data = block.find("\ndata: ");
        const std::string event = block.substr(7, data - 7);
        const std::string body = block.substr(data + 7);
        if (event == "state") buffered_.push_back(body);
        if (event == "notice") notices_.push_back(json::parse(body)["text"]);
      }
    }
    ADD_FAILURE() << "no such state came; the last was " << last.dump();
    return last;
  }

  static std::function<bool(const json&)> movesAre(const std::vector<std::vector<int>>& moves) {
    return [moves](const json& s) { return s["moves"] == json(moves); };
  }

  testing::ScratchFolder folder_;
  EventHub hub_;
  std::unique_ptr<BoardSession> session_;
  int watcher_ = 0;
  std::string token_;
  std::vector<std::string> buffered_;
  std::vector<std::string> notices_;
};

}  // namespace tarvin::webboard
