// The alpha-beta search's main nodes: table cut-offs, pruning, extensions and the move loop.
#include "search/search.h"

#include <algorithm>
#include <cstdlib>
#include <tuple>

#include "board/board.h"
#include "board/rules.h"
#include "search/board_queries.h"
#include "search/forced_result.h"
#include "search/move_picker.h"
#include "search/reductions.h"
#include "search/score.h"
#include "search/search_parameters.h"
#include "search/tt.h"

namespace tarvin {

namespace {

// Moves beyond this many are still searched, but they are left out of the list handed to
// updateStats.
constexpr int MaxTried = 64;

inline bool hasLower(Bound b) { return b & BoundLower; }
inline bool hasUpper(Bound b) { return b & BoundUpper; }

// Writes m followed by the child's line, zero-terminated.
inline void updatePv(Move* pv, Move m, const Move* childPv) {
  *pv++ = m;
  if (childPv)
    while (*childPv) *pv++ = *childPv++;
  *pv = NoMove;
}

// A ply without a row, such as a null move, counts as neutral history.
inline int contEntry(const SearchStackEntry* ss, int c) {
  return ss->contHistory ? ss->contHistory[c] : 0;
}

// mustDefend for the side not to move: could the side to move make the opponent answer it
// after a pass?
inline bool opponentMustDefend(Board& b) {
  // mustDefend looks at the side to move, so the turn is passed for the question and passed again
  // to restore it.
  b.passTurn();
  const bool result = mustDefend(b);
  b.passTurn();
  return result;
}

// Returns the node's value from the side to move's view, possibly outside the window. After a stop
// the value is a meaningless 0, which the move loop above discards. skipPruning turns off futility
// and the null move in zero-window nodes.
template <NodeType NT, Evaluator E>
int search(SearchThreadState& th, SearchStackEntry* ss, int alpha, int beta, int depth,
           bool skipPruning) {
  constexpr bool PvNode = NT == PV;
  // The stack entry before the root has ply 0. Requiring PvNode as well keeps a zero-window search
  // from being treated as the root.
  const bool rootNode = PvNode && (ss - 1)->ply == 0;
  Board& b = *th.board;
  HistoryTables& h = *th.history;
  const SearchParameters& sp = *th.control->parameters;
  const int ply = ss->ply;

  Move pv[PvNode ? MaxPly + 1 : 1];
  Move tried[MaxTried];
  int triedCount = 0;

  // Node entry.
  ss->moveCount = 0;
  // Only the main thread counts down to a time check; the other threads just see stopRequested.
  if (th.isMain && --th.callsCnt <= 0) th.checkTime();
  if (PvNode) th.selDepth = std::max(th.selDepth, ply);

  if (!rootNode) {
    if (th.stopRequested() || boardFull(b)) return 0;
    if (ply >= MaxPly) {
      b.applyPendingMove();
      return mustDefend(b) ? 0 : E::evaluate(th.evaluator, b);
    }
    // Nothing here can beat a five at the next ply or lose sooner than now.
    alpha = std::max(lostAt(ply), alpha);
    // At ply 5 the window is cut to between -31995 and 31994. If a win in 31994 or better is
    // already in hand elsewhere, the window is empty and the node ends.
    beta = std::min(winsNextAt(ply), beta);
    if (alpha >= beta) return alpha;
  }

  // Copied before anything can change it, and cleared for the child, which must not inherit the
  // exclusion. The killer and statScore two plies down are reset too, so this node's grandchildren
  // share theirs with each other but not with earlier subtrees.
  const Move excluded = ss->excludedMove;
  (ss + 1)->excludedMove = NoMove;
  ss->currentMove = NoMove;
  ss->contHistory = nullptr;
  (ss + 2)->statScore = 0;
  (ss + 2)->killer = GeneratedMove{};

  // Transposition table.
  const uint64_t key = b.key();
  bool found;
  TTEntry* tte = th.table->probe(key, found);
  // With a move excluded, the stored value and move describe a different question and are ignored.
  // The stored evaluation still holds, because the position is the same.
  const bool useEntry = found && !excluded;
  int ttValue = useEntry ? valueFromTT(tte->value(), ply) : ScoreNone;
  GeneratedMove ttMove = useEntry ? tte->move() : GeneratedMove{};
  const Bound ttBound = found ? tte->bound() : BoundNone;
  const int ttDepth = found ? tte->depth() : 0;
  const int ttEval = found ? tte->eval() : ScoreNone;
  // The root starts from the move of the line being searched, whatever the table holds, so each
  // principal variation begins with its own candidate.
  if (rootNode) ttMove = th.rootMoves[th.pvIdx].picked;

  if (!PvNode && useEntry && ttValue != ScoreNone && ttDepth >= depth && ttValue >= -ScoreWin &&
      ttValue <= ScoreWin && boundDecides(ttBound, ttValue, beta)) {
    const Move previous = (ss - 1)->currentMove;
    if (ttMove && ttValue >= beta) {
      // The stored move is rewarded as if it had been searched and had cut off here. No other
      // moves were tried, so the list is empty.
      updateStats(h, ss, ttMove, nullptr, 0, depth * depth);
      if ((ss - 1)->moveCount == 1 && isRealMove(previous))
        updateContinuation(ss - 1, previous, -(depth + 1) * (depth + 1));
    } else if (ttMove && isRealMove(previous)) {
      updateContinuation(ss - 1, previous, -(depth + 1) * (depth + 1));
    }
    return ttValue;
  }

  // Only now is the parent's move placed on the board: a cut-off above never pays for it.
  b.applyPendingMove();

  // The root skips this because it has to produce a move even when the result is already decided.
  if (!rootNode) {
    if (const int value = storeForcedResult(b, tte, key, depth, ply, th.table->generation()))
      return value;
  }

  const bool inThreat = mustDefend(b);
  bool improving = true;
  int eval = ScoreNone;

  if (inThreat) {
    // No evaluation is made under a threat. Two plies further down, the ScoreNone is read as
    // improving.
    ss->staticEval = ScoreNone;
  } else {
    if (found) {
      ss->staticEval = eval = ttEval != ScoreNone ? ttEval : E::evaluate(th.evaluator, b);
      // The table value is a better estimate when its bound supports the direction of the change:
      // a higher value needs a lower bound, a lower one an upper bound.
      if (ttValue != ScoreNone && (ttValue > eval ? hasLower(ttBound) : hasUpper(ttBound)))
        eval = ttValue;
    } else {
      ss->staticEval = eval = freshStaticEval<E>(th, ss, b);
      // Stored at once so that another visit can reuse the evaluation. With no value and no bound,
      // the entry cannot cause a cut-off.
      tte->save(key, ScoreNone, BoundNone, 0, GeneratedMove{}, eval, th.table->generation());
    }
    // Two plies back the same side was to move, so the two evaluations compare directly.
    improving = (ss - 2)->staticEval == ScoreNone || ss->staticEval >= (ss - 2)->staticEval;

    // Futility: far enough above beta that a shallow search will not come back under it.
    if ((PvNode ? !rootNode : !skipPruning) && depth <= 6 &&
        eval - (improving ? sp.futilityImproving : sp.futilityNotImproving) * depth >= beta &&
        eval < ScoreKnownWin)
      return eval;

    // Null move: if passing still leaves us at or above beta, a real move will too.
    if (!PvNode && !skipPruning && eval >= beta &&
        ss->staticEval >= beta - sp.nullMarginPerDepth * depth -
                              (improving ? sp.nullMarginImproving : 0) + sp.nullMarginBase &&
        !opponentMustDefend(b)) {
      // The surplus over beta adds at most three plies to the reduction, however large it is.
      const int R = (sp.nullReductionBase + sp.nullReductionPerDepth * depth) / 256 +
                    std::min((eval - beta) / sp.nullEvalDivisor, 3);
      const int nullDepth = depth - R;
      // NullMove and the empty row tell the child that there is no real previous move to credit or
      // to read history from.
      ss->currentMove = NullMove;
      ss->contHistory = nullptr;
      b.pushNullMove();
      th.table->prefetch(b.key());
      // The child is searched with skipPruning set, so it cannot answer one pass with another.
      int nullValue = nullDepth > 0
                          ? -searchNonPV<E>(th, ss + 1, -beta, -beta + 1, nullDepth, true)
                          : -qsearchQuiet<NonPV, E>(th, ss + 1, 1 - beta, 0);
      b.popNullMove();
      if (nullValue >= beta) {
        // A win found after a pass is not proven for a real move, so only beta is claimed.
        if (nullValue >= ScoreWinThreshold) nullValue = beta;
        if (depth <= 11 && std::abs(beta) < ScoreKnownWin) return nullValue;
        // Deep nodes and large betas are verified by searching this same node without the null
        // move. The board already holds the parent's move, so applyPendingMove has to accept being
        // called again with nothing pending.
        const int v = nullDepth > 0 ? searchNonPV<E>(th, ss, beta - 1, beta, nullDepth, true)
                                    : qsearchQuiet<NonPV, E>(th, ss, beta, 0);
        if (v >= beta) return nullValue;
      }
    }

    // A PV node without a move to start from: search shallower, or look for one first.
    if (PvNode && ttMove.stone() == NoMove) {
      if (depth < 6) {
        // An entry at least this deep that still has no move costs four plies instead of two. From
        // depth 5 that leaves 1 and the search goes on; from depth 4 it leaves 0 and the node
        // becomes a quiescence node.
        depth -= found && ttDepth >= depth ? 4 : 2;
        if (depth < 1) return qsearchQuiet<PV, E>(th, ss, beta, depth);
      } else {
        // Run only for the move it leaves in the table, so its value is dropped and the table is
        // probed again. Depth 10 searches to 3 * 10 / 4 - 2 = 5.
        searchPV<E>(th, ss, alpha, beta, 3 * depth / 4 - 2);
        tte = th.table->probe(key, found);
        ttMove = found ? tte->move() : GeneratedMove{};
        if (ttMove.stone() == NoMove) depth -= found && tte->depth() >= depth ? 4 : 2;
      }
    }
  }

  // Move loop.
  MovePicker picker(b, h, *th.table, ss, h.counterMoves[(ss - 1)->currentMove.code()], ttMove, ss->killer,
                    inThreat);
  int bestValue = -ScoreInfinite;
  GeneratedMove bestMove{};  // as picked: the killer, the counter-move and the table keep it
  int moveCount = 0;
  bool skipQuiets = false;
  const Colour own = b.toMove();

  while (const GeneratedMove generated = picker.next(skipQuiets)) {
    const Move m = generated.stone();
    if (m == excluded) continue;
    // Root moves before pvIdx already head a line of their own. Skipping them here, before
    // moveCount rises, lets the next candidate count as the first move.
    if (rootNode && std::none_of(th.rootMoves.begin() + static_cast<std::ptrdiff_t>(th.pvIdx),
                                 th.rootMoves.end(),
                                 [m](const RootMove& rm) { return rm.pv[0] == m; }))
      continue;

    if (PvNode) (ss + 1)->pv = nullptr;
    ss->moveCount = ++moveCount;

    // Read before pushMove, while the point is still empty.
    const int cls = b.cellClass(m.point(), own);
    const bool givesThreat = cls >= ClassFour && !inThreat;
    const bool forcing = generated.isForcing();
    bool moveCountPruning = false;
    // A forcing move keeps the whole depth and costs no ply; the MaxPly limit and the full board
    // bound such sequences.
    int newDepth = depth;

    if (!forcing) {
      moveCountPruning = moveCount >= FutilityMoveCounts[improving][std::min(depth, 15)];
      int extension = 0;
      if ((cls >= ClassFourThree || (cls == ClassThreeThree && !b.fourFlag(own))) &&
          (PvNode || m == ttMove.stone())) {
        extension = 1;
      } else if (!rootNode && depth >= 8 && m == ttMove.stone() && !excluded &&
                 std::abs(ttValue) <= ScoreWin - 1 && hasLower(ttBound) &&
                 ttDepth >= depth - 3) {
        // Singular test: is the stored move far better than every other?
        const int singularBeta = std::max(ttValue - 2 * depth, -ScoreWin);
        ss->excludedMove = m;
        // With a stored value of 100 at depth 8, the other moves are searched to depth 5 against
        // 84. If none reaches it, the stored move is extended by one ply.
        const int v = searchNonPV<E>(th, ss, singularBeta - 1, singularBeta, depth / 2 + 1, true);
        ss->excludedMove = NoMove;
        ss->moveCount = moveCount;  // the test searched this same node
        if (v < singularBeta) extension = 1;
      }
      newDepth = depth - 1 + extension;
    }

    // Pruning of late and unpromising moves, once a move has saved the node from a loss.
    if (!rootNode && bestValue > -ScoreWinThreshold) {
      // bestValue rises above the loss range only after a move has been searched, so pruning
      // cannot leave the node without a value. The threats, killer and counter-move may still come
      // after skipQuiets is set; the quiet moves do not.
      if (!forcing && moveCountPruning) {
        skipQuiets = true;
        continue;
      }
      // The depth a reduced search would get before the history adjustment; the shallower it is,
      // the easier the move is to drop.
      const int lmrDepth =
          newDepth - th.control->reductions->at(PvNode, improving, depth, moveCount);
      if (lmrDepth <= 6) {
        if (alpha >= ss->staticEval + std::max(lmrDepth, 0) * sp.lateFutilityPerDepth -
                         sp.lateFutilityBase)
          continue;
        // contEntry gives 0 for a missing row, so that case needs its own test to be pruned along
        // with negative history.
        if (contEntry(ss - 1, m.code()) < 0 || !(ss - 1)->contHistory) continue;
      }
    }

    ss->currentMove = m;
    ss->contHistory = h.continuationHistory[m.code()];
    // pushMove updates the key at once but leaves the stone pending. The child can therefore probe
    // the table before paying for the placement, and the prefetch below already has the right key.
    b.pushMove(m);
    th.table->prefetch(b.key());

    // Later moves get a zero-window probe first (reduced when late), the first move of a PV
    // node and any probe landing inside the window get the full window.
    const int a = alpha;
    int value = -ScoreInfinite;
    if (!PvNode || moveCount > 1) {
      if (moveCount > 1 && depth > 2) {
        const int c = m.code();
        ss->statScore = h.moveHistory[c] + contEntry(ss - 1, c) + contEntry(ss - 2, c) +
                        contEntry(ss - 4, c) - sp.statScoreOffset;
        // Good history deepens the search and bad history reduces it further. With newDepth 7, a
        // reduction of 3 and a statScore of -9950, the last terms take off one ply each and leave
        // 2, if the parent terms add nothing. The result stays between 1 and newDepth.
        const int d = std::max(
            newDepth -
                th.control->reductions->at(PvNode, improving, depth, moveCount) +
                ss->statScore / 9950 + ((ss - 1)->moveCount > 17) + ((ss - 1)->statScore < 0) -
                (ss->statScore < 0),
            1);
        value = -searchNonPV<E>(th, ss + 1, -a - 1, -a, std::min(d, newDepth), false);
        // A reduced search that beats alpha is not believed until the move is repeated at its
        // unreduced depth.
        if (value > a && d < newDepth) {
          value = -searchNonPV<E>(th, ss + 1, -a - 1, -a, newDepth, false);
          const Move previous = (ss - 1)->currentMove;
          if (isRealMove(previous)) {
            const int square = newDepth * newDepth;
            const int bonus = givesThreat ? square : square + square / 4;
            updateContinuation(ss - 1, previous, value > a ? bonus : -bonus);
          }
        }
      } else {
        value = newDepth > 0 ? -searchNonPV<E>(th, ss + 1, -a - 1, -a, newDepth, false)
                : givesThreat ? -qsearchThreat<NonPV, E>(th, ss + 1, -a - 1, -a, 0)
                              : -qsearchQuiet<NonPV, E>(th, ss + 1, -a, 0);
      }
    }
    // Below the root, a probe at or above beta already proves the cut-off and needs no second
    // search. The root repeats it anyway to get a line and a score for the move.
    if (PvNode && (moveCount == 1 || (value > alpha && (rootNode || value < beta)))) {
      (ss + 1)->pv = pv;
      pv[0] = NoMove;
      value = newDepth > 0 ? -searchPV<E>(th, ss + 1, -beta, -alpha, newDepth)
              : givesThreat ? -qsearchThreat<PV, E>(th, ss + 1, -beta, -alpha, 0)
                            : -qsearchQuiet<PV, E>(th, ss + 1, -alpha, 0);
    }

    // The move is taken back before the stop is looked at, so the board is restored on that path
    // too. The statistics and the table stay untouched by the unfinished value.
    b.undoMove(m);
    if (th.stopRequested()) return 0;

    bool recorded = false;
    if (rootNode) {
      RootMove& rm = *std::find_if(th.rootMoves.begin(), th.rootMoves.end(),
                                   [m](const RootMove& r) { return r.pv[0] == m; });
      rm.lastValue = value;
      // A later move that fails low has only a bound, so its score drops to -ScoreInfinite and
      // sorting falls back on the previous iteration's score. The first move keeps its value even
      // when it fails low.
      if (value <= alpha && moveCount > 1) {
        rm.score = -ScoreInfinite;
        bestValue = std::max(bestValue, value);
        recorded = true;
      } else {
        rm.score = value;
        rm.pv.resize(1);
        rm.pv[0] = m;
        rm.picked = generated;
        if (const Move* child = (ss + 1)->pv)
          for (; *child; ++child) rm.pv.push_back(*child);
        if (moveCount > 1 && th.isMain) th.bestMoveChanges += 1.0;
      }
    }

    if (!recorded && value > bestValue) {
      if (value <= alpha) {
        bestValue = value;
      } else {
        if (PvNode && !rootNode) updatePv(ss->pv, m, (ss + 1)->pv);
        bestValue = value;
        bestMove = generated;
        if (value < beta) {
          // This continue also keeps a move that raised alpha out of the tried list, even if a
          // later move overtakes it.
          alpha = value;
          continue;
        }
        // The first move of a node sets no statScore, so a negative one left here would deepen the
        // reductions under the next node at this ply.
        ss->statScore = std::max(ss->statScore, 0);
        break;
      }
    }

    if (m != bestMove.stone() && triedCount < MaxTried) tried[triedCount++] = m;
  }

  if (moveCount == 0) {
    // In the singular test alpha is one below singularBeta, so a stored move without alternatives
    // counts as singular.
    if (excluded) return alpha;
    bestValue = inThreat ? lostAt(ply) : 0;
  }

  const Move previous = (ss - 1)->currentMove;
  if (bestMove) {
    // A value strictly above beta earns more: at depth 6 the bonus is 49 instead of 36.
    const int bonus = bestValue > beta ? (depth + 1) * (depth + 1) : depth * depth;
    updateStats(h, ss, bestMove, tried, triedCount, bonus);
    if ((ss - 1)->moveCount == 1 && isRealMove(previous))
      updateContinuation(ss - 1, previous, -(depth + 1) * (depth + 1));
  } else if (moveCount > 0 && depth >= 4 && isRealMove(previous)) {
    // No reply beat alpha, which speaks for the opponent's last move, so it is credited.
    updateContinuation(ss - 1, previous, depth * depth);
  }

  // The value leaves out one move, so storing it under the position's key would mislead later
  // visits.
  if (excluded) return bestValue;

  const Bound bound = bestValue >= beta ? BoundLower : bestMove ? BoundExact : BoundUpper;
  // Decided scores are stored relative to this node: 31990 at ply 5 is written as 31995 and reads
  // as 31986 at ply 9.
  tte->save(key, valueToTT(bestValue, ply), bound, depth + DepthOffset, bestMove, ss->staticEval,
            th.table->generation());
  return bestValue;
}

}  // namespace

template <Evaluator E>
int searchPV(SearchThreadState& th, SearchStackEntry* ss, int alpha, int beta, int depth) {
  // The flag has no effect in an open window, where the pruning conditions do not look at it.
  return search<PV, E>(th, ss, alpha, beta, depth, false);
}

template <Evaluator E>
int searchNonPV(SearchThreadState& th, SearchStackEntry* ss, int alpha, int beta, int depth,
                bool skipPruning) {
  return search<NonPV, E>(th, ss, alpha, beta, depth, skipPruning);
}

// The node functions of every evaluator, compiled here: an explicitly instantiated class is
// always emitted, and its member names every node function, so they are too.
template <class List>
struct NodeFunctions;
template <Evaluator... Es>
struct NodeFunctions<EvaluatorList<Es...>> {
  // Taking the addresses instantiates both functions for each evaluator in the list, so adding one
  // to AllEvaluators is enough here.
  static auto all() { return std::tuple{&searchPV<Es>..., &searchNonPV<Es>...}; }
};
template struct NodeFunctions<AllEvaluators>;

}  // namespace tarvin
