// The quiescence search: quiet nodes stand pat, threats are followed to the end.
#include <algorithm>
#include <tuple>

#include "board/board.h"
#include "board/rules.h"
#include "search/board_queries.h"
#include "search/forced_result.h"
#include "search/move_picker.h"
#include "search/score.h"
#include "search/search.h"
#include "search/tt.h"

namespace tarvin {

namespace {

// ScoreInfinite (32001) and ScoreNone (32002) lie outside the range, so a window bound or a
// missing table value is never taken for a score.
inline bool inScoreRange(int v) { return v >= -ScoreWin && v <= ScoreWin; }

}  // namespace

// No alpha is taken because no move is tried: the result either reaches beta or is returned as it
// stands, however far below the window.
template <NodeType NT, Evaluator E>
int qsearchQuiet(SearchThreadState& th, SearchStackEntry* ss, int beta, int depth) {
  constexpr bool PvNode = NT == PV;
  Board& b = *th.board;
  const int ply = ss->ply;

  ss->currentMove = NoMove;
  (ss + 2)->statScore = 0;
  if (PvNode) {
    (ss + 1)->pv = nullptr;  // no move is searched from here
    ss->pv[0] = NoMove;
    th.selDepth = std::max(th.selDepth, ply);
  }

  if (ply >= MaxPly) {
    // The evaluation reads the board, so the move that pushMove left pending has to be placed
    // first.
    b.applyPendingMove();
    return E::evaluate(th.evaluator, b);
  }
  if (boardFull(b)) return 0;

  // Quiescence values are kept at two depth levels, 0 and -1. A value found at depth -3 is stored
  // as -1, so it cannot cut off a node entered at depth 0.
  const int ttDepth = depth >= 0 ? 0 : -1;
  const uint64_t key = b.key();
  bool found;
  TTEntry* tte = th.table->probe(key, found);
  const int ttValue = found ? valueFromTT(tte->value(), ply) : ScoreNone;
  const Bound ttBound = found ? tte->bound() : BoundNone;
  const int entryDepth = found ? tte->depth() : 0;
  const int ttEval = found ? tte->eval() : ScoreNone;

  if (!PvNode && found && ttValue != ScoreNone && entryDepth >= ttDepth &&
      inScoreRange(ttValue) && boundDecides(ttBound, ttValue, beta))
    return ttValue;

  b.applyPendingMove();

  // Zero means that nothing is decided by force and the node goes on.
  if (const int value = storeForcedResult(b, tte, key, depth, ply, th.table->generation()))
    return value;

  // Stand pat: nothing threatens the side to move, so its evaluation is the node's value.
  int bestValue;
  // An entry may lack an evaluation, since nodes under threat save ScoreNone; it is then computed
  // here. The stored value replaces the evaluation only when its bound points that way: against an
  // evaluation of 40, a stored 90 counts if it is a lower bound, a stored 10 if it is an upper
  // bound.
  if (found) {
    ss->staticEval = bestValue = ttEval != ScoreNone ? ttEval : E::evaluate(th.evaluator, b);
    if (ttValue != ScoreNone && entryDepth >= depth && inScoreRange(ttValue) &&
        ((ttValue > bestValue) ? (ttBound & BoundLower) : (ttBound & BoundUpper)))
      bestValue = ttValue;
    if (bestValue >= beta) return bestValue;
  } else {
    ss->staticEval = bestValue = freshStaticEval<E>(th, ss, b);
    if (bestValue >= beta) {
      // Reached only when the probe found nothing, so a stand-pat cut-off does not replace an
      // entry this node has just read.
      tte->save(key, valueToTT(bestValue, ply), BoundLower, 0, GeneratedMove{}, ss->staticEval,
                th.table->generation());
      return bestValue;
    }
  }

  tte->save(key, valueToTT(bestValue, ply), BoundUpper, ttDepth + DepthOffset, GeneratedMove{},
            ss->staticEval, th.table->generation());
  return bestValue;
}

// Tries the stored move and the defences in the picker's order and returns the best value, which
// may lie outside the window.
template <NodeType NT, Evaluator E>
int qsearchThreat(SearchThreadState& th, SearchStackEntry* ss, int alpha, int beta, int depth) {
  constexpr bool PvNode = NT == PV;
  Board& b = *th.board;
  const int ply = ss->ply;

  Move pv[PvNode ? MaxPly + 1 : 1];
  ss->currentMove = NoMove;
  (ss + 2)->statScore = 0;
  if (PvNode) {
    (ss + 1)->pv = pv;
    ss->pv[0] = NoMove;
    th.selDepth = std::max(th.selDepth, ply);
  }

  if (boardFull(b) || ply >= MaxPly) return 0;

  const uint64_t key = b.key();
  bool found;
  TTEntry* tte = th.table->probe(key, found);
  const GeneratedMove ttMove = found ? tte->move() : GeneratedMove{};
  const int ttValue = found ? valueFromTT(tte->value(), ply) : ScoreNone;

  if (!PvNode && found && ttValue != ScoreNone && tte->depth8() > 5 && inScoreRange(ttValue) &&
      boundDecides(tte->bound(), ttValue, beta))
    return ttValue;

  b.applyPendingMove();

  if (const int value = storeForcedResult(b, tte, key, depth, ply, th.table->generation()))
    return value;

  ss->staticEval = ScoreNone;
  const bool inThreat = mustDefend(b);
  const Colour own = b.toMove();
  HistoryTables& h = *th.history;
  MovePicker picker(b, h, *th.table, ss, ttMove);
  // Below every real score, so it is still unchanged after the loop only if the picker offered no
  // move.
  int bestValue = -ScoreInfinite;
  GeneratedMove bestMove{};  // as picked, for the table

  while (const GeneratedMove generated = picker.next()) {
    const Move m = generated.stone();
    // A defence that is itself a threat hands the opponent a node under threat.
    const bool givesThreat = b.cellClass(m.point(), own) >= ClassFour && !inThreat;
    ss->currentMove = m;
    // Must be set before the recursion: the child's picker reads this row through its own ss - 1
    // to order the replies.
    ss->contHistory = h.continuationHistory[m.code()];
    b.pushMove(m);
    if (PvNode) pv[0] = NoMove;
    // The quiet child gets only its beta, the negated alpha: with alpha 20 it receives -20, and
    // its answer of -35 makes this move worth 35.
    const int value = givesThreat ? -qsearchThreat<NT, E>(th, ss + 1, -beta, -alpha, depth - 1)
                                  : -qsearchQuiet<NT, E>(th, ss + 1, -alpha, depth - 1);
    b.undoMove(m);

    if (value <= bestValue) continue;
    if (value <= alpha) {
      bestValue = value;
      continue;
    }
    if (PvNode) {
      Move* out = ss->pv;
      *out++ = m;
      for (const Move* child = pv; *child; ++child) *out++ = *child;
      *out = NoMove;
    }
    if (value >= beta) {
      ss->statScore = std::max(ss->statScore, 0);
      tte->save(key, valueToTT(value, ply), BoundLower, DepthOffset, generated, ScoreNone,
                th.table->generation());
      return value;
    }
    // Reached in open windows only: with alpha 9 and beta 10, a value above alpha is already at
    // least beta and has returned. Hence a zero-window node that gets past the loop has no best
    // move to store.
    bestMove = generated;
    bestValue = alpha = value;
  }

  // At ply 7 this is -31993, so a later loss scores higher than a sooner one.
  if (bestValue == -ScoreInfinite) return lostAt(ply);  // no defence

  tte->save(key, valueToTT(bestValue, ply), PvNode && bestMove ? BoundExact : BoundUpper,
            DepthOffset, bestMove, ScoreNone, th.table->generation());
  return bestValue;
}

// The quiescence nodes of every evaluator, compiled here (see NodeFunctions in search.cpp).
template <class List>
struct QuiescenceFunctions;
template <Evaluator... Es>
struct QuiescenceFunctions<EvaluatorList<Es...>> {
  static auto all() {
    return std::tuple{&qsearchQuiet<NonPV, Es>..., &qsearchQuiet<PV, Es>...,
                      &qsearchThreat<NonPV, Es>..., &qsearchThreat<PV, Es>...};
  }
};
template struct QuiescenceFunctions<AllEvaluators>;

}  // namespace tarvin
