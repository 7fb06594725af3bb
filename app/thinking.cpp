// Asking the engine for a move: the limits the settings give, and the link that takes it over.
#include "app/thinking.h"

#include <algorithm>

#include "app/game_controller.h"
#include "app/output.h"
#include "app/point_text.h"
#include "board/board.h"
#include "engine/engine.h"
#include "engine/time_manager.h"

namespace tarvin {

namespace {

class ControllerLink final : public SearchController {
 public:
  explicit ControllerLink(GameController& controller) : controller_(controller) {}

  void setSearching(bool on) override { controller_.setSearching(on); }
  bool showDetail() const override { return controller_.settings().showDetail; }
  bool guiMode() const override { return controller_.guiMode(); }
  Database* activeDatabase() override {
    return controller_.usesDatabase() ? controller_.database() : nullptr;
  }
  std::unique_lock<std::mutex> lockDatabase() override {
    return controller_.lockDatabase();
  }
  // The move is taken over on the command thread, in its place among the input lines: only that
  // thread ever writes the board or lowers `searching`.
  void searchEnded(Move move, bool play) override {
    GameController& controller = controller_;
    controller.input().post([&controller, move, play] { controller.takeSearchResult(move, play); });
  }
  std::string moveText(const Board& board, Move move) const override {
    return tarvin::moveText(board, move, controller_.guiMode());
  }
  void message(std::string_view text) override { tarvin::message(text); }
  void messageArrow(std::string_view text, std::string_view from, std::string_view to) override {
    tarvin::messageArrow(text, from, to);
  }
  void logTagged(std::string_view prefix, std::string_view text) override {
    tarvin::logTagged(prefix, text);
  }

 private:
  GameController& controller_;
};

}  // namespace

std::unique_ptr<SearchController> makeSearchLink(GameController& controller) {
  return std::make_unique<ControllerLink>(controller);
}

SearchLimits searchLimitsFor(const GameController& controller) {
  const GameSettings& settings = controller.settings();
  SearchLimits limits;
  limits.blockedMoves = controller.blockedPoints();
  limits.timeLeft = clockBudget(settings.timeLeft);
  limits.increment = settings.timeIncrement;
  limits.movesToGo = 0;
  // Without a match clock a depth limit bounds the search.
  limits.depth = limits.timeLeft == 0 ? settings.maxDepth : 0;
  limits.moveTime = 0;
  limits.turnTime = turnBudget(settings.timeoutTurn);
  limits.moveOverhead = static_cast<int32_t>(settings.timeoutMatch >> 10);
  limits.boardCells = static_cast<int32_t>(controller.board().width() * controller.board().height());
  limits.nodes = settings.maxNodes;
  limits.infinite = 0;
  limits.startTime = nowMs();
  return limits;
}

SearchController& GameController::searchLink() {
  if (!searchLink_) searchLink_ = makeSearchLink(*this);
  return *searchLink_;
}

void GameController::think() {
  engine_.startSearch(*board_, searchLimitsFor(*this), &searchLink(), true);
}

void GameController::resetScoreTrend() { engine_.resetScoreTrend(); }

void GameController::takeSearchResult(Move move, bool play) {
  const bool placed = play && move != NoMove;
  if (placed) putMyMove(move.x(), move.y());
  // Lowered before the move goes out: a manager may send its next command the moment it reads
  // the move, and that command must find the engine ready for it.
  setSearching(false);
  if (placed) replyMove(move.x(), move.y());
}

void waitForSearchEnd(GameController& controller) {
  controller.engine().waitForSearchFinished();
  controller.input().runPosted();
}

}  // namespace tarvin
