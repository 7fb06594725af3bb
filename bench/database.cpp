// Load, query, merge and save times of a database of a million positions of 10-40 stones on a
// 15 x 15 board. Run: ./build/bench/database
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/random_stones.h"
#include "database/database.h"
#include "database/database_query.h"
#include "database/position_key.h"

namespace {

using namespace tarvin;

constexpr int RecordCount = 1'000'000;
constexpr int BoardSide = 15;

// A position of 10-40 distinct stones, as its move list.
std::vector<Move> randomPosition(std::mt19937& random) {
  return randomStones(random, BoardSide, 10 + static_cast<int>(random() % 31));
}

DatabaseRecord withResult(DatabaseRecord key, std::mt19937& random) {
  key.setScore(static_cast<int16_t>(static_cast<int>(random() % 4001) - 2000));
  key.setDepth(static_cast<uint16_t>(1 + random() % 30));
  key.setResult(ResultUnknown);
  return key;
}

// The database, its file and some positions to look up, made once for every benchmark.
struct Fixture {
  std::string folder;
  std::string path;
  Database database{""};
  std::vector<std::vector<Move>> storedPositions;  // positions that are in the database
  std::vector<DatabaseRecord> missingKeys;         // keys that are not

  Fixture() {
    folder = (std::filesystem::temp_directory_path() / "tarvin-bench-db").string();
    std::filesystem::create_directories(folder);
    path = folder + "/million.db";
    std::mt19937 random(12345);
    std::vector<DatabaseRecord>& records = database.records;
    records.reserve(RecordCount);
    for (int i = 0; i < RecordCount; ++i) {
      std::vector<Move> moves = randomPosition(random);
      records.push_back(withResult(makePositionKey(moves, BoardSide, BoardSide), random));
      if (i % 1000 == 0) storedPositions.push_back(std::move(moves));
    }
    std::sort(records.begin(), records.end(), recordLess);
    records.erase(std::unique(records.begin(), records.end(), sameKey), records.end());
    database.count = static_cast<uint32_t>(records.size());
    database.path = path;
    database.dirty = true;
    database.save();
    for (int i = 0; i < 1000; ++i) {
      DatabaseRecord key = makePositionKey(randomPosition(random), BoardSide, BoardSide);
      if (query(database, key).depth == 0) missingKeys.push_back(key);
    }
  }
  ~Fixture() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

void BM_Load(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    Database db(f.path);
    db.load();
    if (db.count != f.database.count) state.SkipWithError("load lost records");
    benchmark::DoNotOptimize(db.records.data());
  }
  state.counters["records"] = f.database.count;
  state.counters["MiB"] = static_cast<double>(std::filesystem::file_size(f.path)) / (1 << 20);
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Save(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    f.database.dirty = true;
    f.database.save();
    if (f.database.dirty) state.SkipWithError("save failed");
  }
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond)->Iterations(3);

// Key building and lookup together, as the root refinement and the analysis query do them.
void BM_KeyAndQueryHit(benchmark::State& state) {
  Fixture& f = fixture();
  size_t i = 0;
  for (auto _ : state) {
    const auto& moves = f.storedPositions[i++ % f.storedPositions.size()];
    benchmark::DoNotOptimize(query(f.database, makePositionKey(moves, BoardSide, BoardSide)));
  }
}
BENCHMARK(BM_KeyAndQueryHit);

void BM_QueryMiss(benchmark::State& state) {
  Fixture& f = fixture();
  size_t i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(query(f.database, f.missingKeys[i++ % f.missingKeys.size()]));
}
BENCHMARK(BM_QueryMiss);

void BM_MakePositionKey40(benchmark::State& state) {
  std::mt19937 random(7);
  std::vector<Move> moves;
  while (moves.size() != 40) moves = randomPosition(random);
  for (auto _ : state) benchmark::DoNotOptimize(makePositionKey(moves, BoardSide, BoardSide));
}
BENCHMARK(BM_MakePositionKey40);

// A new position merged into the million: the tail of the list shifts by one place.
void BM_MergeNew(benchmark::State& state) {
  Fixture& f = fixture();
  std::mt19937 random(99);
  size_t i = 0;
  for (auto _ : state) {
    const DatabaseRecord& key = f.missingKeys[i++ % f.missingKeys.size()];
    mergeRecord(f.database, withResult(key, random));
    state.PauseTiming();
    f.database.records.erase(f.database.records.begin() +
                             static_cast<std::ptrdiff_t>(lowerBound(f.database, key)));
    --f.database.count;
    state.ResumeTiming();
  }
}
BENCHMARK(BM_MergeNew)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
