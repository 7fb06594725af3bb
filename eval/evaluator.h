// The seam between the search and its evaluation. An evaluator is a type whose static functions
// the search calls, chosen once per search (withEvaluator) and compiled into it, so no node pays
// for a choice:
//   E::setUp(state, board)      the search's root is on the board;
//   E::evaluate(state, board)   the static value of the board's position, from the side to move's
//                               view, in search score units.
// Each search thread owns one EvaluatorState beside its board. An evaluation that keeps running
// sums of its own (a network's accumulators) keeps them there, one entry per board ply, and
// brings them up to date from the board's change lists (Board::changes) when a value is asked.
#pragma once

#include <concepts>
#include <memory>

#include "board/board.h"
#include "eval/classical/classical_evaluation.h"
#include "eval/evaluation_kind.h"
#include "eval/network/network_evaluation.h"

namespace tarvin {

// What one search thread keeps for its evaluation between calls. The classical evaluations read
// the board's own class counts and sums and keep nothing here; the network keeps its sums of
// every ply, made when a search first sets it up.
struct EvaluatorState {
  std::unique_ptr<NetworkState> network;
};

template <class E>
concept Evaluator = requires(EvaluatorState& state, const Board& board) {
  E::setUp(state, board);
  { E::evaluate(state, board) } -> std::same_as<int>;
};

// The evaluator of each kind in the catalogue.
using StandardEvaluator = ClassicalEvaluator<StandardWeights>;
using LearnedEvaluator = ClassicalEvaluator<learnedWeightsInForce>;

// Every evaluator, for the code that is compiled once per evaluator.
template <Evaluator... Es>
struct EvaluatorList {};
using AllEvaluators = EvaluatorList<StandardEvaluator, LearnedEvaluator, NetworkEvaluator>;

// Calls f.template operator()<E>() with the evaluator of `kind`: the one branch on the kind, taken
// once when a search starts.
template <class F>
decltype(auto) withEvaluator(EvaluationKind kind, F&& f) {
  switch (kind) {
    case EvaluationKind::Learned:
      return f.template operator()<LearnedEvaluator>();
    case EvaluationKind::Network:
      return f.template operator()<NetworkEvaluator>();
    case EvaluationKind::Standard:
      break;
  }
  return f.template operator()<StandardEvaluator>();
}

// The static value of a position under an evaluation, set up afresh: for the code outside a
// search (tests, tools), which pays for the choice on every call.
inline int evaluate(const Board& board, EvaluationKind kind) {
  return withEvaluator(kind, [&]<class E>() {
    EvaluatorState state;
    E::setUp(state, board);
    return E::evaluate(state, board);
  });
}

}  // namespace tarvin
