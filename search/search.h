// The alpha-beta search: open-window (PV) and zero-window nodes, and the quiescence search that
// follows threats to the end. Scores are from the side to move's point of view.
#pragma once

#include "board/board.h"
#include "eval/evaluator.h"
#include "search/search_control.h"
#include "search/search_stack.h"
#include "search/search_thread_state.h"

namespace tarvin {

// What having the move is worth in the evaluation's units: a null move hands it to the other side.
constexpr int NullMoveTempo = 352;

// The static value of a node the table knows nothing of: after the opponent's null move, the
// parent's value seen from this side with the tempo added; otherwise the evaluation's.
template <Evaluator E>
int freshStaticEval(SearchThreadState& th, const SearchStackEntry* ss, const Board& b) {
  return (ss - 1)->currentMove == NullMove ? NullMoveTempo - (ss - 1)->staticEval
                                           : E::evaluate(th.evaluator, b);
}

enum NodeType { NonPV, PV };

// Every node function is compiled once per evaluator (eval/evaluator.h): the search's evaluation
// is chosen when it starts and costs its nodes nothing.

// Open-window node; the root when the frame above ss has ply 0.
template <Evaluator E>
int searchPV(SearchThreadState& th, SearchStackEntry* ss, int alpha, int beta, int depth);

// Zero-window node (beta = alpha + 1). skipPruning leaves out the futility return and the null
// move: set for the null-move search itself, its verification and the singular test.
template <Evaluator E>
int searchNonPV(SearchThreadState& th, SearchStackEntry* ss, int alpha, int beta, int depth,
                bool skipPruning);

// Quiescence node whose side to move faces no threat: it stands pat on its evaluation.
template <NodeType NT, Evaluator E>
int qsearchQuiet(SearchThreadState& th, SearchStackEntry* ss, int beta, int depth);

// Quiescence node after a threat: every defence is searched until the threats run out.
template <NodeType NT, Evaluator E>
int qsearchThreat(SearchThreadState& th, SearchStackEntry* ss, int alpha, int beta, int depth);

}  // namespace tarvin
