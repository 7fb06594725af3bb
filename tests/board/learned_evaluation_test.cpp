// The learned evaluation: the same value for a position however it is turned, mirrored or
// coloured, and sums that follow the stones through moves and take-backs.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "board/board.h"
#include "board/evaluation.h"
#include "board/learned_evaluation.h"
#include "board/learned_pairs.h"

namespace tarvin {
namespace {

class LearnedEvaluation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePatternTables(); }
};

// Random stones of alternating colours near the centre, none making a five.
std::vector<Move> randomStones(int size, int count, std::mt19937& rng) {
  auto b = std::make_unique<Board>(size, size);
  std::vector<Move> moves;
  std::uniform_int_distribution<int> near(size / 2 - 4, size / 2 + 4);
  while (static_cast<int>(moves.size()) < count) {
    const Move m = toMove(near(rng), near(rng), contentOf(b->toMove()));
    if (!b->isEmpty(m & 0x3FF)) continue;
    b->makeMove(m);
    if (b->classCount(0, ClassFive) + b->classCount(1, ClassFive) > 0) {
      b->undoMove(m);
      continue;
    }
    moves.push_back(m);
  }
  return moves;
}

// One of the eight turns and mirrors of a square board, k = 0 .. 7.
Move transformed(Move m, int k, int size) {
  int x = moveX(m), y = moveY(m);
  const int last = size - 1;
  if (k & 1) x = last - x;
  if (k & 2) y = last - y;
  if (k & 4) std::swap(x, y);
  return toMove(x, y, moveContent(m));
}

// A board that keeps the learned evaluation's sums, as a search with it does.
std::unique_ptr<Board> learnedBoard(int size) {
  auto b = std::make_unique<Board>(size, size);
  b->setKeepsLearnedSums(true);
  b->reset();
  return b;
}

std::unique_ptr<Board> played(int size, const std::vector<Move>& moves, int k, bool swapColours) {
  auto b = learnedBoard(size);
  for (Move m : moves) {
    Move t = transformed(m, k, size);
    if (swapColours) t ^= ContentColour1 | ContentColour2;
    b->makeMove(t);
  }
  return b;
}

TEST_F(LearnedEvaluation, SameForEveryTurnMirrorAndColourSwap) {
  std::mt19937 rng(28);
  for (int size : {15, 20}) {
    for (int game = 0; game < 20; ++game) {
      const std::vector<Move> moves = randomStones(size, 6 + game % 12, rng);
      const int expected = evaluateLearned(*played(size, moves, 0, false));
      for (int k = 0; k < 8; ++k)
        for (bool swap : {false, true}) {
          // The side to move is the colour after the last stone in every copy, so a colour swap
          // hands the move to the swapped colour: the value is the same for the side to move.
          EXPECT_EQ(evaluateLearned(*played(size, moves, k, swap)), expected)
              << "size " << size << " game " << game << " turn " << k << " swap " << swap;
        }
    }
  }
}

// After every move and take-back of random games, the pair sums, the stone sum and the positional
// part of the sums are those of the stones on the board counted afresh, and the value equals that
// of the same stones replayed on a new board.
TEST_F(LearnedEvaluation, SumsFollowMovesAndTakeBacks) {
  std::mt19937 rng(7);
  for (int size : {9, 15, 20}) {
    auto b = learnedBoard(size);
    std::vector<Move> played;
    for (int step = 0; step < 300; ++step) {
      const bool takeBack = !played.empty() && rng() % 3 == 0;
      if (takeBack) {
        b->undoMove(played.back());
        played.pop_back();
      } else {
        const Move m = toMove(static_cast<int>(rng() % static_cast<unsigned>(size)),
                              static_cast<int>(rng() % static_cast<unsigned>(size)),
                              contentOf(b->toMove()));
        if (!b->isEmpty(m & 0x3FF)) continue;
        b->makeMove(m);
        played.push_back(m);
      }
      int32_t positional = 0;
      for (Move m : played)
        positional += moveContent(m) == ContentColour1 ? b->positionalBonus(m & 0x3FF)
                                                       : -b->positionalBonus(m & 0x3FF);
      ASSERT_EQ(b->evalSum() - 7 * b->valueSum(), positional) << "step " << step;
      ASSERT_EQ(b->learnedSum(), learnedSumAfresh(*b)) << "step " << step;
      auto replay = learnedBoard(size);
      // The stone sum counted again: each stone by the codes its point had just before it.
      int32_t path = 0;
      for (Move m : played) {
        const int side = moveContent(m) == ContentColour1 ? 0 : 1;
        for (int d = 0; d < 4; ++d)
          path += learnedPairs.stone[side][codePairIndex(replay->pattern(movePoint(m), d))];
        replay->makeMove(m);
      }
      ASSERT_EQ(b->learnedPath(), path) << "step " << step;
      replay->setToMove(b->toMove());
      ASSERT_EQ(evaluateLearned(*b), evaluateLearned(*replay)) << "step " << step;
      ASSERT_EQ(b->valueSum(), replay->valueSum()) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace tarvin
