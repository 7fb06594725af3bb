// Starting a search: the root moves, their refinement, and every thread's copy of the position.
#include "engine/start_thinking.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "board/board.h"
#include "board/pattern_table.h"
#include "board/move_generation.h"
#include "board/rules.h"
#include "database/database_record.h"
#include "database/position_key.h"
#include "search/score.h"
#include "search/tt.h"
#include "engine/search_controller.h"
#include "engine/search_database.h"
#include "engine/thread_pool.h"

namespace tarvin {

namespace {

// The root moves as they are collected: each point once, and only points the limits allow. A
// generated move keeps the generator's bits beside its point and colour, as the search's own
// move lists do, so the first root move is searched exactly as the picker would hand it out.
class RootCollector {
 public:
  RootCollector(const SearchLimits& limits, Colour colour, std::vector<RootMove>& out)
      : limits_(limits), colour_(colour), out_(out) {}

  // Offers the side to move's stone on a point, as generated (with the generator's flags) or
  // as a bare point.
  void offer(int point, GeneratedMove generated) {
    const Move m = Move::stone(colour_, point);
    const uint32_t bit = 1u << m.y();
    if (seen_[m.x()] & bit) return;
    seen_[m.x()] |= bit;
    for (Move blocked : limits_.blockedMoves)
      if (blocked.point() == point) return;
    if (!limits_.searchMoves.empty() &&
        std::none_of(limits_.searchMoves.begin(), limits_.searchMoves.end(),
                     [m](Move wanted) { return wanted == m; }))
      return;
    out_.emplace_back(m, generated ? generated : GeneratedMove{m});
  }

  // Starts a new round of offers: points seen before may come again.
  void forget() { std::memset(seen_, 0, sizeof seen_); }

 private:
  const SearchLimits& limits_;
  Colour colour_;
  std::vector<RootMove>& out_;
  uint32_t seen_[32] = {};  // bit y of word x: point (x, y) offered already
};

bool inArea(const Board& b, int x, int y) { return (b.area()[x + 3] >> (y + 3)) & 1; }

// Known results of the database for the position after a root move bound the move's score.
// Every search thread is idle here, so the database is the command thread's alone.
int scoreFromDatabase(SearchController* controller, const DatabaseRecord& key, int score) {
  const Database* database = controller ? controller->activeDatabase() : nullptr;
  return database ? boundByDatabase(*database, key, score) : score;
}

}  // namespace

std::vector<RootMove> rootMoveList(const Board& b, const SearchLimits& limits) {
  std::vector<RootMove> moves;
  RootCollector collect(limits, b.toMove(), moves);

  MoveList generated;
  rootCandidates(b, generated);
  for (const MoveItem& item : generated) collect.offer(item.move.stone().point(), item.move);
  if (!moves.empty() || limits.blockedMoves.empty()) return moves;

  // Every candidate was blocked: any point near the stones will do.
  collect.forget();
  const int w = static_cast<int>(b.width());
  const int h = static_cast<int>(b.height());
  if (b.moveCount() == 0) {
    collect.offer(pointIndex(w / 2, h / 2), GeneratedMove{});
  } else {
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        if (inArea(b, x, y) && b.isEmpty(pointIndex(x, y)))
          collect.offer(pointIndex(x, y), GeneratedMove{});
  }
  if (!moves.empty()) return moves;

  // Still nothing (a blocked centre on an empty board, say): any empty point at all, so that a
  // move is always found while one is free.
  collect.forget();
  for (int x = 0; x < w; ++x)
    for (int y = 0; y < h; ++y)
      if (b.isEmpty(pointIndex(x, y))) collect.offer(pointIndex(x, y), GeneratedMove{});
  return moves;
}

void refineRootMoves(Board& position, std::vector<RootMove>& moves,
                     SearchController* controller) {
  std::set<DatabaseRecord, decltype(&recordLess)> keys(&recordLess);
  int best = -ScoreInfinite;
  const int w = static_cast<int>(position.width());
  const int h = static_cast<int>(position.height());

  for (RootMove& rm : moves) {
    const Move m = rm.pv[0];
    position.makeMove(m);
    const DatabaseRecord key = makePositionKey(position.moves(), w, h, patternRule());
    if (!keys.insert(key).second) {
      rm.duplicateMark = true;
      position.undoMove(m);
      continue;
    }
    // A result for the opponent, now to move, is the opposite result for this move, scored
    // without the plies of a search.
    const int r = forcedResult(position);
    rm.score = r ? decidedValue(-r, 0) : 0;
    if (rm.score <= 0) rm.score = scoreFromDatabase(controller, key, rm.score);
    position.undoMove(m);
    best = std::max(best, rm.score);
  }

  if (best < 0) return;  // every move is known to lose: keep them all
  std::erase_if(moves, [best](const RootMove& rm) { return rm.score < best; });
  std::erase_if(moves, [](const RootMove& rm) { return rm.duplicateMark; });
}

void StartThinking(ThreadPool& pool, Board& position, const SearchLimits& limits,
                   SearchController* controller, bool sendMoveReply) {
  MainThread& main = *pool.mainThread();
  main.waitForSearchFinished();
  // A table planned before the game's settings were known is made now, when it is first needed.
  pool.table().applyPlan();
  // Raised here, on the caller's thread, before the search can be seen to run: every command that
  // follows is then refused or served as a command during a search, never run against the
  // position the search is about to place its move on. The main thread clears it.
  if (controller) controller->setSearching(true);
  main.callsCnt = 1;  // the first node checks the clock
  main.controller = controller;
  main.sendMoveReply = sendMoveReply;
  pool.stop() = false;
  main.limits = limits;

  const int w = static_cast<int>(position.width());
  const int h = static_cast<int>(position.height());
  for (size_t i = 0; i < pool.size(); ++i) {
    Thread& t = pool[i];
    if (static_cast<int>(t.board->width()) != w || static_cast<int>(t.board->height()) != h)
      t.resizeBoard(w, h);
    t.board->copySearchRoot(position);
  }

  std::vector<RootMove> list = rootMoveList(*main.board, limits);
  if (!list.empty() && forcedResult(position) == 0) refineRootMoves(position, list, controller);

  for (size_t i = 0; i < pool.size(); ++i) {
    Thread& t = pool[i];
    t.selDepth = 0;
    t.rootDepth = 0;
    t.completedDepth = 0;
    t.pvIdx = 0;
    t.rootMoves = list;
  }
  main.startSearching();
}

}  // namespace tarvin
