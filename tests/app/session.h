// In-process protocol sessions for tests: input fed through the reader, replies captured.
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "app/command_loop.h"
#include "app/game_controller.h"
#include "app/output.h"
#include "engine/search_controller.h"
#include "search_environment.h"

namespace tarvin::testing {

// Sends the output channel's lines into a string while it lives.
class CapturedOutput {
 public:
  CapturedOutput() : previous_(outputChannel().setSink(&buffer_)) {}
  ~CapturedOutput() { outputChannel().setSink(previous_); }
  std::string text() const { return buffer_.str(); }

 private:
  std::ostringstream buffer_;
  std::ostream* previous_;
};

// Points the logger at another folder ("" turns it off) while it lives.
class LogFolder {
 public:
  explicit LogFolder(std::string folder) : previous_(logger().folder()) {
    logger().setFolder(std::move(folder));
  }
  ~LogFolder() { logger().setFolder(previous_); }

 private:
  std::string previous_;
};

// Runs the command loop over the input text as standard input and returns all replies.
inline std::string runSession(GameController& controller, std::string_view input) {
  LogFolder quiet("");
  CapturedOutput output;
  std::istringstream in{std::string(input)};
  readInput(controller.input(), in);
  runCommandLoop(controller);
  return output.text();
}

// A search link that hears nothing from the search: no reply, no move placed, never "searching".
class QuietSearch : public SearchController {
 public:
  void setSearching(bool) override {}
  bool guiMode() const override { return false; }
  bool showDetail() const override { return false; }
  Database* activeDatabase() override { return nullptr; }
  void searchEnded(Move, bool) override {}
  std::string moveText(const Board&, Move) const override { return {}; }
  void message(std::string_view) override {}
  void messageArrow(std::string_view, std::string_view, std::string_view) override {}
  void logTagged(std::string_view, std::string_view) override {}
};

// For tests of the commands that think on their way: their searches still run, one ply deep and
// one after the other, but leave the replies and the board to the commands themselves.
inline void muteSearches(GameController& controller) {
  controller.setSearchLink(std::make_unique<QuietSearch>());
  GameSettings settings = controller.settings();
  settings.maxDepth = 1;
  controller.changeSettings(settings);
}

inline std::string runSession(std::string_view input) {
  GameController controller{testEngine()};
  return runSession(controller, input);
}

}  // namespace tarvin::testing
