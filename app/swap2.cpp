// SWAP2BOARD: proposing an opening, and choosing colours or balancing moves for one.
#include "app/swap2.h"

#include <algorithm>
#include <bitset>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/game_controller.h"
#include "app/opening_generator.h"
#include "app/output.h"
#include "app/point_text.h"
#include "app/thinking.h"
#include "board/board.h"
#include "board/position_text.h"
#include "board/rules.h"
#include "engine/search_limits.h"
#include "engine/engine.h"

namespace tarvin {

namespace {

// The balancing searches: the first depth, and the scores they keep. At depth k a move stays
// while its score lies within WindowWidth / k of Swap2Balance; the search gives up when every
// kept score lies below BalanceFloor or above BalanceCeiling.
constexpr int FirstBalancingDepth = 6;
constexpr int WindowWidth = 4000;
constexpr int BalanceFloor = 140;
constexpr int BalanceCeiling = 220;

// The larger of the x and y distances.
int distance(int ax, int ay, int bx, int by) {
  return std::max(std::abs(ax - bx), std::abs(ay - by));
}

bool inCandidateArea(const Board& board, Move point) {
  return (board.area()[point.x() + 3] >> (point.y() + 3)) & 1;
}

// The limits of the swap2 searches: those of an ordinary move request, without increment, depth
// or node limits.
SearchLimits swap2Limits(const GameController& controller) {
  SearchLimits limits = searchLimitsFor(controller);
  limits.increment = 0;
  limits.depth = 0;
  limits.nodes = 0;
  return limits;
}

// Runs one search on `position` (the controller's board or a copy of it) without any move reply
// and waits for it, returning what it found; nothing is placed.
SearchOutcome searchSilently(GameController& controller, Board& position,
                             const SearchLimits& limits) {
  controller.engine().startSearch(position, limits, &controller.searchLink(), false);
  waitForSearchEnd(controller);
  return controller.engine().lastSearch();
}

// The longest a balancing search may deepen: the largest share of the clock that the time
// allocation gives a move of a game with four stones, all set up, and fifty moves to go.
int32_t balancingBudget(const SearchLimits& limits) {
  constexpr int Stones = 4;
  constexpr int MovesToGo = 50;
  SearchLimits game = limits;
  game.increment = 0;
  game.boardCells = Stones + 2 * MovesToGo;  // the free points give the moves to go
  return Engine::longestMoveTime(game, Stones, Stones);
}

// Three different points of the 3 x 3 square around the centre, drawn from the generator, the
// engine's colour first.
std::vector<Move> stonesNearCentre(const Board& board, OpeningGenerator& generator) {
  const int cx = static_cast<int>(board.width()) / 2;
  const int cy = static_cast<int>(board.height()) / 2;
  std::vector<Move> stones;
  std::bitset<9> taken;
  while (stones.size() < 3) {
    const uint32_t square = generator.next() % 9;
    if (taken[square]) continue;
    taken[square] = true;
    const Colour colour = stones.size() % 2 == 0 ? Colour::One : Colour::Two;
    stones.push_back(Move::at(cx - 1 + static_cast<int>(square / 3),
                              cy - 1 + static_cast<int>(square % 3), contentOf(colour)));
  }
  return stones;
}

// Sends the three stones of an opening proposal; nothing is placed.
void proposeOpening(const GameController& controller) {
  const std::vector<Move> stones = chooseOpening(controller.board(), openingGenerator());
  std::string text;
  for (Move m : stones) {
    if (!text.empty()) text += ' ';
    text += pointText(m);
  }
  reply(text);
}

// "SWAP", or the evaluation's move, placed and sent.
void playOrSwap(GameController& controller, const ScoredMove& evaluation, bool swap) {
  if (swap) {
    reply("SWAP");
    return;
  }
  controller.putMyMove(evaluation.move.x(), evaluation.move.y());
  replyMove(evaluation.move.x(), evaluation.move.y());
}

// Two more stones after three: a point f of the engine's colour tried against the balancing move
// r of the other side. Answers "fx,fy rx,ry" and places both, or falls back to the decision on
// the evaluation.
void addTwoStones(GameController& controller, const ScoredMove& evaluation,
                  const Swap2Deadline& deadline) {
  Board& board = controller.board();
  // A stone line that named a taken point placed nothing: then there are no three stones.
  if (board.moveCount() >= 3) {
    const std::span<const Move> stones = board.moves();
    const TrialPointRule rule(board, stones[0], stones[1], stones[2]);
    board.extendArea();
    std::bitset<1024> drawn;
    // Whether an empty point of the candidate area is still to be drawn; on a board that is
    // nearly full the drawing would otherwise go on for ever.
    auto pointLeft = [&] {
      for (int x = 0; x < static_cast<int>(board.width()); ++x)
        for (int y = 0; y < static_cast<int>(board.height()); ++y) {
          const Move p = Move::at(x, y, Content::Empty);
          if (!drawn[static_cast<size_t>(p.point())] && board.isEmpty(p.point()) && inCandidateArea(board, p))
            return true;
        }
      return false;
    };
    int trials = 0;
    while (trials < 2 && pointLeft()) {
      const Move f = drawTrialPoint(board, rule, openingGenerator());
      const auto point = static_cast<size_t>(f.point());
      const bool seen = drawn[point];
      drawn[point] = true;
      if (seen || !inCandidateArea(board, f)) continue;
      ++trials;
      controller.putMyMove(f.x(), f.y());
      board.swapColours();
      const Move r = findBalancingMove(controller, deadline);
      board.swapColours();
      controller.takeBack(f.x(), f.y(), Colour::One, false);
      if (r != NoMove) {
        controller.putOpponentMove(f.x(), f.y());
        controller.putMyMove(r.x(), r.y());
        reply(pointText(f) + " " + pointText(r));
        return;
      }
    }
  }
  playOrSwap(controller, evaluation, evaluation.score < Swap2Balance);
}

}  // namespace

Swap2Deadline swap2Deadline(const GameController& controller) {
  const SearchLimits limits = searchLimitsFor(controller);
  int32_t budget = 0;
  for (int32_t t : {limits.turnTime, limits.timeLeft})
    if (t > 0 && (budget == 0 || t < budget)) budget = t;
  if (budget == 0) return {};
  return {limits.startTime + static_cast<uint64_t>(budget), true};
}

bool Swap2Deadline::passed() const { return limited && nowMs() >= at; }

int32_t Swap2Deadline::remaining() const {
  const uint64_t now = nowMs();
  return now >= at ? 1 : static_cast<int32_t>(at - now);
}

std::vector<Move> chooseOpening(const Board& board, OpeningGenerator& generator) {
  std::vector<std::vector<Move>> fitting;
  for (std::string_view proposal : OpeningProposals) {
    std::vector<Move> stones = readOpeningMoves(board, proposal);
    if (stones.size() == 3) fitting.push_back(std::move(stones));
  }
  const uint32_t draw = generator.next();
  if (fitting.empty()) return stonesNearCentre(board, generator);
  return fitting[draw % fitting.size()];
}

Move randomPoint(const Board& board, OpeningGenerator& generator) {
  if (board.moveCount() >= static_cast<uint64_t>(board.width()) * board.height())
    return Move::at(0, 0, Content::Empty);
  while (true) {
    const uint32_t o1 = generator.next();
    const uint32_t o2 = generator.next();
    const int x = static_cast<int>(o2 % board.width());
    const int y = static_cast<int>(o1 % board.height());
    if (board.isEmpty(pointIndex(x, y))) return Move::at(x, y, Content::Empty);
  }
}

TrialPointRule::TrialPointRule(const Board& board, Move s0, Move s1, Move s2)
    : centreX_(static_cast<int>(board.width()) / 2),
      centreY_(static_cast<int>(board.height()) / 2),
      s0x_(s0.x()),
      s0y_(s0.y()),
      s2x_(s2.x()),
      s2y_(s2.y()) {
  reach_ = 0;
  for (Move s : {s0, s1, s2})
    reach_ = std::max(reach_, distance(s.x(), s.y(), centreX_, centreY_));
  d02_ = distance(s0x_, s0y_, s2x_, s2y_);
  const int d01 = distance(s0x_, s0y_, s1.x(), s1.y());
  const int d12 = distance(s1.x(), s1.y(), s2x_, s2y_);
  close_ = d01 < 3 || d12 < 3;
  half_ = (std::max(d01, d12) + 1) / 2;
}

bool TrialPointRule::accepts(Move point) const {
  const int x = point.x(), y = point.y();
  const bool nearCentre = distance(x, y, centreX_, centreY_) <= reach_;
  const int a0 = distance(x, y, s0x_, s0y_);
  const int a2 = distance(x, y, s2x_, s2y_);
  if (d02_ > 2) {
    // Stones spread out: inside their reach of the centre, or at least as far from the pair as
    // they are from each other while staying next to one of them.
    if (nearCentre) return true;
    if (a0 > 2 && a2 > 2) return false;
    return (a0 > 2 ? a0 : a2) >= d02_;
  }
  if (close_) return a0 < 3 || a2 < 3 || nearCentre;
  if (a0 > half_ || a2 > half_ || a0 < 2 || a2 < 2) return false;
  return nearCentre;
}

Move drawTrialPoint(const Board& board, const TrialPointRule& rule, OpeningGenerator& generator) {
  constexpr int Tries = 10000;
  Move point = NoMove;
  for (int i = 0; i < Tries; ++i) {
    point = randomPoint(board, generator);
    if (rule.accepts(point)) break;
  }
  return point;
}

ScoredMove evaluateBestMove(GameController& controller) {
  controller.board().extendArea();
  const SearchOutcome outcome = searchSilently(controller, controller.board(), swap2Limits(controller));
  return {outcome.score, outcome.move};
}

Move findBalancingMove(GameController& controller, const Swap2Deadline& deadline) {
  Board& board = controller.board();
  SearchLimits limits = swap2Limits(controller);
  limits.searchMoves = controller.engine().rootMoves(board, SearchLimits{}, &controller.searchLink());
  const int32_t budget = balancingBudget(limits);
  const uint64_t begun = limits.startTime;

  // The window of scores kept narrows as the searches deepen.
  auto keptAt = [](int score, int depth) {
    return score >= Swap2Balance - WindowWidth / depth &&
           score <= Swap2Balance + WindowWidth / depth;
  };

  Engine& engine = controller.engine();
  const size_t savedMultiPV = engine.multiPV();
  auto scratch =
      std::make_unique<Board>(static_cast<int>(board.width()), static_cast<int>(board.height()));
  std::vector<RootLine> lastSearched;  // root moves of the last search that finished its depth
  bool searched = false;
  for (int depth = FirstBalancingDepth;
       !limits.searchMoves.empty() && static_cast<int64_t>(nowMs() - begun) < budget / 2 - 10 &&
       !deadline.passed();
       ++depth) {
    engine.setMultiPV(limits.searchMoves.size());
    limits.depth = depth;
    limits.startTime = nowMs();
    // A search of fixed depth stops when the command's time is spent.
    if (deadline.limited) limits.moveTime = deadline.remaining();

    scratch->copySearchRoot(board);
    scratch->extendArea();
    scratch->setToMove(Colour::One);
    SearchOutcome outcome = searchSilently(controller, *scratch, limits);
    // A search cut short by the clock has not scored every move at its depth.
    if (outcome.completedDepth < depth && deadline.passed()) break;
    lastSearched = std::move(outcome.rootMoves);
    searched = true;

    std::vector<Move> kept;
    int firstKept = 0, lastKept = 0;
    for (const RootLine& rm : lastSearched) {
      if (!keptAt(rm.score, depth)) continue;
      if (kept.empty()) firstKept = rm.score;
      lastKept = rm.score;
      kept.push_back(rm.pv[0]);
    }
    if (kept.empty() || firstKept < BalanceFloor || lastKept > BalanceCeiling) {
      engine.setMultiPV(savedMultiPV);
      return NoMove;
    }
    limits.searchMoves = std::move(kept);
  }
  engine.setMultiPV(savedMultiPV);
  if (!searched) return NoMove;

  const RootLine* nearest = nullptr;
  for (const RootLine& rm : lastSearched)
    if (!nearest || std::abs(rm.score - Swap2Balance) < std::abs(nearest->score - Swap2Balance))
      nearest = &rm;
  return nearest ? nearest->pv[0] : NoMove;
}

void handleSwap2Board(GameController& controller, std::string_view, std::string_view) {
  const Swap2Deadline deadline = swap2Deadline(controller);
  // The decision must not depend on the thread count: its searches run on one thread.
  waitForSearchEnd(controller);
  const OneThreadScope oneThread(controller.engine());
  int stoneLines = 0;
  while (true) {
    std::optional<std::string> line = nextLine(controller);
    if (!line) return;  // the input ended inside the stone list
    if (line->find("DONE") != std::string::npos) break;
    Board& board = controller.board();
    const std::vector<int64_t> numbers = splitNumbers(*line, ",");
    if (numbers.size() != 2) {
      reply("ERROR x,y or DONE expected after SWAP2BOARD");
      board.markSetUp();
      controller.resetScoreTrend();
      return;
    }
    // The opponent placed the first stone; the colours alternate from there.
    if (stoneLines++ == 0) board.setFirstMover(Colour::Two);
    if (board.moveCount() % 2 == 0)
      controller.putOpponentMove(numbers[0], numbers[1]);
    else
      controller.putMyMove(numbers[0], numbers[1]);
  }

  Board& board = controller.board();
  controller.resetScoreTrend();
  switch (stoneLines) {
    case 0:
      board.setFirstMover(Colour::One);
      board.markSetUp();
      proposeOpening(controller);
      return;
    case 3: {
      const ScoredMove evaluation = evaluateBestMove(controller);
      if (evaluation.score < Swap2TakeOtherColourBelow || evaluation.score >= Swap2PlayOnFrom)
        playOrSwap(controller, evaluation, evaluation.score < Swap2TakeOtherColourBelow);
      else
        addTwoStones(controller, evaluation, deadline);
      return;
    }
    case 5: {
      const ScoredMove evaluation = evaluateBestMove(controller);
      playOrSwap(controller, evaluation, evaluation.score < Swap2Balance);
      return;
    }
    default: return;
  }
}

}  // namespace tarvin
