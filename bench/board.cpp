// Cost of making and taking back one move on mid-game 20 x 20 positions.
//
//   build/bench/board --benchmark_min_time=1
//
// Each iteration plays one candidate move of one position and takes it back; the positions
// (20 to 60 stones, grown around the centre from a fixed seed) and their candidate moves are
// visited in turn, so the figure is an average over many shapes.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

#include "board/board.h"

namespace tarvin {
namespace {

struct Position {
  std::unique_ptr<Board> board;
  std::vector<Move> moves;  // empty points of the candidate area, with the side to move's colour
};

std::vector<Position> makePositions() {
  preparePatternTables();
  std::mt19937 rng(20240611);
  std::vector<Position> positions;
  for (int n = 0; n < 12; ++n) {
    Position pos;
    pos.board = std::make_unique<Board>(20, 20);
    Board& b = *pos.board;
    const int stones = 20 + static_cast<int>(rng() % 41);
    b.makeMove(Move::at(10, 10, Content::Colour1));
    while (static_cast<int>(b.moveCount()) < stones) {
      // Grow the game near the stones already placed, as games do.
      std::vector<int> near;
      for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
          if (b.isEmpty(pointIndex(x, y)) && ((b.area()[x + 3] >> (y + 3)) & 1))
            near.push_back(pointIndex(x, y));
      const int p = near[rng() % near.size()];
      b.makeMove(Move::at(p, contentOf(b.toMove())));
    }
    const Content colour = contentOf(b.toMove());
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 20; ++y)
        if (b.isEmpty(pointIndex(x, y)) && ((b.area()[x + 3] >> (y + 3)) & 1))
          pos.moves.push_back(Move::at(x, y, colour));
    std::shuffle(pos.moves.begin(), pos.moves.end(), rng);
    positions.push_back(std::move(pos));
  }
  return positions;
}

std::vector<Position>& positions() {
  static std::vector<Position> all = makePositions();
  return all;
}

template <typename Play>
void cycle(benchmark::State& state, Play play) {
  auto& all = positions();
  size_t which = 0, next = 0;
  for (auto _ : state) {
    Position& pos = all[which];
    play(*pos.board, pos.moves[next]);
    if (++next == pos.moves.size()) {
      next = 0;
      if (++which == all.size()) which = 0;
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void MakeUndo(benchmark::State& state) {
  cycle(state, [](Board& b, Move m) {
    b.makeMove(m);
    int32_t sum = b.evalSum();
    benchmark::DoNotOptimize(sum);
    b.undoMove(m);
  });
}
BENCHMARK(MakeUndo);

void PushApplyUndo(benchmark::State& state) {
  cycle(state, [](Board& b, Move m) {
    b.pushMove(m);
    b.applyPendingMove();
    int32_t sum = b.evalSum();
    benchmark::DoNotOptimize(sum);
    b.undoMove(m);
  });
}
BENCHMARK(PushApplyUndo);

// The cheap half alone: what a node cut off by the transposition table pays.
void PushUndo(benchmark::State& state) {
  cycle(state, [](Board& b, Move m) {
    b.pushMove(m);
    uint64_t key = b.key();
    benchmark::DoNotOptimize(key);
    b.undoMove(m);
  });
}
BENCHMARK(PushUndo);

// Emptying a 20 x 20 board, as every search does to its thread's copy before replaying the game.
void Reset(benchmark::State& state) {
  Board& b = *positions()[0].board;
  const std::vector<Move> game(b.moves().begin(), b.moves().end());
  for (auto _ : state) {
    b.reset();
    const int16_t* counts = b.classCounts(Colour::One);
    benchmark::DoNotOptimize(counts);
  }
  for (Move m : game) b.makeMove(m);
}
BENCHMARK(Reset);

}  // namespace
}  // namespace tarvin

BENCHMARK_MAIN();
