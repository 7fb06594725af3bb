// What the position database costs a search and a GUI, with a million positions stored: the
// write-back that holds the database after a move (five lines, each a new position), and the
// answers to one YXQUERYDATABASEALL on a middle-game position. Run: ./build/bench/search_database
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "bench/random_stones.h"
#include "board/board.h"
#include "board/move_generation.h"
#include "database/database.h"
#include "database/database_query.h"
#include "database/position_key.h"
#include "search/root_move.h"
#include "engine/search_database.h"

namespace {

using namespace tarvin;

constexpr int RecordCount = 1'000'000;
constexpr int BoardSide = 15;


struct Fixture {
  Database database{""};
  std::unique_ptr<Board> board = std::make_unique<Board>(BoardSide, BoardSide);

  Fixture() {
    std::mt19937 random(2024);
    auto& records = database.records;
    records.reserve(RecordCount + 1000);
    for (int i = 0; i < RecordCount; ++i) {
      DatabaseRecord r = makePositionKey(
          randomStones(random, BoardSide, 10 + static_cast<int>(random() % 31)), BoardSide, BoardSide);
      r.setScore(static_cast<int16_t>(random() % 2001));
      r.setDepth(static_cast<uint16_t>(1 + random() % 30));
      r.setResult(ResultUnknown);
      records.push_back(std::move(r));
    }
    std::sort(records.begin(), records.end(), recordLess);
    records.erase(std::unique(records.begin(), records.end(), sameKey), records.end());
    database.count = static_cast<uint32_t>(records.size());
    // A middle game: stones clustered round the centre.
    std::vector<bool> used(BoardSide * BoardSide);
    for (int n = 0; n < 30;) {
      const int x = 3 + static_cast<int>(random() % 9), y = 3 + static_cast<int>(random() % 9);
      const auto point = static_cast<size_t>(x * BoardSide + y);
      if (used[point]) continue;
      used[point] = true;
      board->makeMove(Move::at(x, y, n++ % 2 ? Content::Colour2 : Content::Colour1));
    }
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// The records of a five-line search merged as new positions; the inserts are taken out again
// outside the timing.
void BM_WriteBackFiveLines(benchmark::State& state) {
  Fixture& f = fixture();
  MoveList candidates;
  rootCandidates(*f.board, candidates);
  std::vector<RootMove> rootMoves;
  for (size_t i = 0; i < 5 && i < candidates.size(); ++i) {
    rootMoves.emplace_back(candidates.items[i].move.stone());
    rootMoves.back().score = 40 - static_cast<int>(i);
  }
  for (auto _ : state) {
    for (const DatabaseRecord& r : searchResultRecords(*f.board, rootMoves, 12, 4, 5))
      mergeRecord(f.database, r);
    state.PauseTiming();
    for (const RootMove& rm : rootMoves) {
      f.board->makeMove(rm.pv[0]);
      const DatabaseRecord key = makePositionKey(f.board->moves(), BoardSide, BoardSide);
      f.board->undoMove(rm.pv[0]);
      f.database.records.erase(f.database.records.begin() +
                               static_cast<std::ptrdiff_t>(lowerBound(f.database, key)));
      --f.database.count;
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_WriteBackFiveLines)->Unit(benchmark::kMicrosecond);

// One query of every candidate of the position, as YXQUERYDATABASEALL makes it.
void BM_QueryAllCandidates(benchmark::State& state) {
  Fixture& f = fixture();
  std::vector<Move> moves(f.board->moves().begin(), f.board->moves().end());
  size_t asked = 0;
  for (auto _ : state) {
    MoveList candidates;
    rootCandidates(*f.board, candidates);
    asked = candidates.size();
    for (const MoveItem& c : candidates) {
      moves.push_back(c.move.stone());
      benchmark::DoNotOptimize(query(f.database, makePositionKey(moves, BoardSide, BoardSide)));
      moves.pop_back();
    }
  }
  state.counters["candidates"] = static_cast<double>(asked);
}
BENCHMARK(BM_QueryAllCandidates)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
