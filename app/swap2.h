// SWAP2BOARD: the engine's decisions under the swap2 opening rule. Given no stones it proposes
// three; given three it takes the other colour ("SWAP"), plays on, or adds two stones that leave
// the position balanced; given five it takes the other colour or plays on.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "board/move.h"

namespace tarvin {

struct Board;
class GameController;
struct OpeningGenerator;

// The openings the engine proposes, in the stored-opening notation of readOpeningMoves.
constexpr std::array<std::string_view, 5> OpeningProposals = {"h1h15i1", "g3h3i3", "h8h5h3",
                                                              "n8o5n2", "h15i14i9"};

// Decision scores, in the search's internal units, for the side to move.
constexpr int Swap2TakeOtherColourBelow = -420;  // three stones this bad: "SWAP"
constexpr int Swap2PlayOnFrom = 781;             // three stones this good: play a move
constexpr int Swap2Balance = 180;                // the score two added stones aim at; five
                                                 // stones below it: "SWAP"

// Time a swap2 command may spend on its searches: its turn, less what the answer needs to reach
// the manager, and never more than the match clock holds. Unlimited when neither is set.
struct Swap2Deadline {
  uint64_t at = 0;  // steady-clock ms
  bool limited = false;

  bool passed() const;
  // Milliseconds left, at least 1; only for a limited deadline.
  int32_t remaining() const;
};

// The deadline of a swap2 command arriving now: the turn and match clock budgets of an ordinary
// move, whichever ends first.
Swap2Deadline swap2Deadline(const GameController& controller);

// The three stones to propose: one of the proposals that fit the board whole, drawn from the
// generator; when none fits, three points of the 3 x 3 square around the centre drawn from it.
// The moves alternate in colour, the engine's first. Nothing is placed.
std::vector<Move> chooseOpening(const Board& board, OpeningGenerator& generator);

// An empty point drawn from the generator (two steps per try); (0, 0) when every point is taken.
Move randomPoint(const Board& board, OpeningGenerator& generator);

// Where the fourth stone may be tried when two stones are added to the three stones s0, s1, s2.
// Distances are the larger of the x and y differences.
class TrialPointRule {
 public:
  TrialPointRule(const Board& board, Move s0, Move s1, Move s2);
  bool accepts(Move point) const;

 private:
  int centreX_, centreY_;
  int s0x_, s0y_, s2x_, s2y_;
  int reach_;   // distance of the stone farthest from the centre
  int d02_;     // distance from s0 to s2
  bool close_;  // s1 lies within 2 of s0 or of s2
  int half_;    // half of the larger of those two distances, rounded up
};

// Random points until the rule accepts one; after 10,000 tries the last point drawn is used.
Move drawTrialPoint(const Board& board, const TrialPointRule& rule, OpeningGenerator& generator);

struct ScoredMove {
  int score;
  Move move;
};

// One silent search of the controller's position: the score and the move the search chose. The
// board is given back as it was.
ScoredMove evaluateBestMove(GameController& controller);

// For the side to move, the move that leaves the position closest to a score of Swap2Balance,
// found by deepening searches of the moves that stay near it; 0 when no search of its own
// finished, or when the scores stray from the balance.
Move findBalancingMove(GameController& controller, const Swap2Deadline& deadline);

// SWAP2BOARD: reads the stones up to DONE and answers with the decision.
void handleSwap2Board(GameController& controller, std::string_view argument, std::string_view line);

}  // namespace tarvin
