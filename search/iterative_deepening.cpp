// Iterative deepening at the root, with aspiration windows and one search per line.
#include "search/iterative_deepening.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "board/move_generation.h"
#include "search/aspiration.h"
#include "search/score.h"
#include "search/search.h"
#include "search/search_control.h"
#include "search/search_stack.h"
#include "search/tt.h"

namespace tarvin {

namespace {

// Frames from the root frame on: a node at the deepest ply still writes two frames below it.
constexpr int StackFramesBelow = MaxPly + 3;

}  // namespace

// Leaves its result in th: rootMoves sorted with the best line first, and completedDepth. The
// board, control and rootMoves must be set beforehand; with no root moves it returns without
// touching th.
void iterativeDeepening(SearchThreadState& th) {
  if (th.rootMoves.empty()) return;
  Board& b = *th.board;

  SearchStackEntry stack[StackFramesAbove + StackFramesBelow];
  // Zeroed frames above the root have a null contHistory, which updateContinuation skips when it
  // looks up to 6 plies back.
  std::memset(static_cast<void*>(stack), 0, sizeof(stack));
  SearchStackEntry* ss = stack + StackFramesAbove;
  for (int i = 0; i < MaxPly; ++i) (ss + i)->ply = i + RootPly;
  Move rootPv[MaxPly + 1] = {};
  ss->pv = rootPv;

  th.completedDepth = 0;
  th.rootDepth = 0;
  withEvaluator(th.control->evaluation, [&]<Evaluator E>() { E::setUp(th.evaluator, b); });
  if (th.isMain) {
    th.failedLow = false;
    th.bestMoveChanges = 0;
  }

  // At least one line, at most one per root move: a setting of 0 gives 1, and 5 with three root
  // moves gives 3.
  const size_t multiPV = std::min(std::max<size_t>(th.control->multiPV, 1), th.rootMoves.size());
  // One less than the empty points, but at least 1: a 15x15 board with 10 stones gives 225 - 1 -
  // 10 = 214.
  const int maxDepth =
      std::max(static_cast<int>(b.width() * b.height()) - 1 - static_cast<int>(b.moveCount()), 1);
  Move lastBestMove = NoMove;
  int lastBestMoveDepth = 0;
  int bestValue = -ScoreInfinite, alpha = -ScoreInfinite, beta = ScoreInfinite;

  while (++th.rootDepth <= MaxPly - 1 && !th.stopRequested() && th.rootDepth <= maxDepth) {
    if (skipsDepth(th.index, th.rootDepth)) continue;
    if (th.isMain) {
      if (th.depthLimit && th.rootDepth > th.depthLimit) break;
      th.failedLow = false;
      // Roughly halves what earlier iterations left, so recent changes weigh more.
      th.bestMoveChanges *= 0.505;
    }
    // Must run before the search replaces the scores, as the windows below are centred on
    // previousScore.
    for (RootMove& rm : th.rootMoves) rm.previousScore = rm.score;

    for (th.pvIdx = 0; th.pvIdx < multiPV && !th.stopRequested(); ++th.pvIdx) {
      AspirationWindow window;
      // A previous score of 256 gives delta 256 / 128 + 17 = 19 and the window 237 to 275. A value
      // of 280 then fails high: alpha becomes 256, beta 299 and delta 29.
      if (th.rootDepth >= AspirationDepth) window.centreOn(th.rootMoves[th.pvIdx].previousScore);
      // Widen the window on the side that failed until the score falls inside.
      while (true) {
        alpha = window.alpha;
        beta = window.beta;
        bestValue = withEvaluator(th.control->evaluation, [&]<Evaluator E>() {
          return searchPV<E>(th, ss, alpha, beta, th.rootDepth);
        });
        // Sorting starts at pvIdx, so the lines already found keep their places in front.
        sortRootMoves(th.rootMoves, th.pvIdx, th.rootMoves.size());
        if (th.stopRequested()) break;
        const AspirationWindow::Outcome outcome = window.update(bestValue);
        if (outcome == AspirationWindow::Inside) break;
        if (outcome == AspirationWindow::FailLow && th.isMain) th.failedLow = true;
      }
      // A later line may have scored higher than an earlier one, so the lines found so far are put
      // in order among themselves.
      sortRootMoves(th.rootMoves, 0, th.pvIdx + 1);
    }

    // An interrupted iteration doesn't count, though the main thread still reports it through
    // iterationDone below.
    if (!th.stopRequested()) th.completedDepth = th.rootDepth;

    if (th.isMain) {
      const Move best = th.rootMoves[0].pv[0];
      if (best != lastBestMove) lastBestMoveDepth = th.rootDepth;
      // One move only, or a decided result whose whole tree has been seen: nothing to gain.
      if (th.rootMoves.size() == 1 ||
          (th.selDepth + 2 < th.rootDepth && std::abs(bestValue) >= ScoreWinThreshold))
        th.control->stop = true;
      lastBestMove = best;
      th.iterationDone({th.rootDepth, bestValue, alpha, beta, lastBestMoveDepth});
    }
  }
}

// Keeps the first candidate for each point; seen holds one word per x and one bit per y, so both
// must stay below 32.
std::vector<RootMove> buildRootMoves(const Board& b) {
  MoveList list;
  rootCandidates(b, list);
  std::vector<RootMove> moves;
  uint32_t seen[32] = {};
  for (const MoveItem& item : list) {
    const Move m = item.move.stone();
    const uint32_t bit = 1u << m.y();
    if (seen[m.x()] & bit) continue;
    seen[m.x()] |= bit;
    moves.emplace_back(m, item.move);
  }
  return moves;
}

// Runs th as the main thread, so no depth is skipped; a depth of 0 sets no limit. th keeps
// pointing at b after the return.
SearchResult searchToDepth(SearchThreadState& th, Board& b, int depth) {
  th.board = &b;
  th.rootMoves = buildRootMoves(b);
  th.history->clear();
  th.isMain = true;
  th.callsCnt = 1024;
  th.depthLimit = depth;
  th.selDepth = 0;
  th.pvIdx = 0;
  th.control->stop = false;

  // The board's node count runs on across searches, so the result takes the difference.
  const uint64_t nodesBefore = b.nodeCount();
  th.table->newSearch();
  iterativeDeepening(th);

  SearchResult result;
  result.nodes = b.nodeCount() - nodesBefore;
  result.completedDepth = th.completedDepth;
  if (!th.rootMoves.empty()) {
    result.bestMove = th.rootMoves[0].pv[0];
    result.score = th.rootMoves[0].score;
    result.pv = th.rootMoves[0].pv;
  }
  return result;
}

}  // namespace tarvin
