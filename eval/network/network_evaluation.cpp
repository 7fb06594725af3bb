// The network evaluation's sums, their updates from ply to ply, and the head.
#include "eval/network/network_evaluation.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "eval/evaluator.h"

namespace tarvin {

constinit int networkShareInForce = 100;

namespace {

constexpr int Steps[4][2] = {{1, 0}, {0, 1}, {1, -1}, {1, 1}};

// The bits of a window's nine middle points: all zero when the point and its eight neighbours
// are empty, whose class has no weight.
constexpr uint32_t MiddleNine = 0x3FFFF << 2;

// The per-point sums of both views from the point's four windows.
template <class Kernels>
void pointSums(const PatternClassTables& tables, const NetworkWeights& w, const uint32_t* windows,
               int16_t (*sums)[NetworkFeatures]) {
  std::memset(sums, 0, sizeof(int16_t) * 2 * NetworkFeatures);
  for (int d = 0; d < 4; ++d) {
    const PatternClassTables::Classes c = tables.classesOfWindow(windows[d]);
    Kernels::add(sums[0], w.codebook[c.view[0]]);
    Kernels::add(sums[1], w.codebook[c.view[1]]);
  }
}

// Where stone s lies on the line through q in direction d: its window point (1..9), or -1 when it
// is not within four points of q on that line.
int windowPointOf(Point s, Point q, int d) {
  const int dx = s.x - q.x, dy = s.y - q.y;
  int t;
  switch (d) {
    case 0: if (dy != 0) return -1; t = dx; break;
    case 1: if (dx != 0) return -1; t = dy; break;
    case 2: if (dy != -dx) return -1; t = dx; break;
    default: if (dy != dx) return -1; t = dx; break;
  }
  return t >= -4 && t <= 4 ? WindowCentre + t : -1;
}

// A window with point k set to a content's code (0 empty, 1 colour 1, 2 colour 2).
constexpr uint32_t withPoint(uint32_t window, int k, uint32_t code) {
  return (window & ~(3u << (2 * k))) | code << (2 * k);
}

// The window of q in direction d as it stood before the stones `later` were placed.
inline uint32_t windowWithout(const Board& board, std::span<const Move> later, Point q, int d) {
  uint32_t w = board.window(q.code(), d);
  if (later.empty()) [[likely]] return w;
  for (Move stone : later)
    if (const int k = windowPointOf(Point::fromCode(stone.point()), q, d); k >= 0) w = withPoint(w, k, 0);
  return w;
}

// Places `stone` on the kept per-point sums, the board holding the stones `later` beyond it,
// and keeps what it changed; the clipped change of the board sums goes to `change` when it is
// given (Counting). Of a point's four windows only the one along the stone's line changes; the stone's own
// point changes in all four.
template <class Kernels, bool Counting>
void placeKept(NetworkState& s, const Board& board, std::span<const Move> later, Move stone,
               int16_t (*change)[NetworkFeatures]) {
  const PatternClassTables& tables = patternClassTables();
  const NetworkWeights& w = builtInNetworkWeights();
  const Point p = Point::fromCode(stone.point());
  const uint32_t code = static_cast<uint32_t>(stone.content()) >> 10;
  KeptStone& kept = s.kept[s.keptCount++];
  kept.stone = stone;
  kept.count = 0;

  // One point's sums, given its windows without and with the stone.
  auto update = [&](Point q, int count, const uint32_t* without, const uint32_t* with) {
    int16_t (*sums)[NetworkFeatures] = s.pointSums[q.code()];
    kept.points[kept.count] = static_cast<uint16_t>(q.code());
    std::memcpy(kept.before[kept.count++], sums, sizeof kept.before[0]);
    for (int i = 0; i < count; ++i) {
      const PatternClassTables::Classes out = tables.classesOfWindow(without[i]);
      const PatternClassTables::Classes in = tables.classesOfWindow(with[i]);
      for (int view = 0; view < 2; ++view) {
        const int16_t* outRow = w.codebook[out.view[view]];
        const int16_t* inRow = w.codebook[in.view[view]];
        if constexpr (Counting) Kernels::replaceCounting(sums[view], outRow, inRow, change[view]);
        else Kernels::replace(sums[view], outRow, inRow);
      }
    }
  };

  uint32_t without[4], with[4];
  for (int d = 0; d < 4; ++d) {
    without[d] = withPoint(windowWithout(board, later, p, d), WindowCentre, 0);
    with[d] = withPoint(without[d], WindowCentre, code);
  }
  update(p, 4, without, with);
  for (int d = 0; d < 4; ++d) {
    for (int t = -4; t <= 4; ++t) {
      const Point q{p.x + t * Steps[d][0], p.y + t * Steps[d][1]};
      if (t == 0 || !board.onBoard(q.x, q.y)) continue;
      // Seen from q the stone stands t points back along direction d.
      const uint32_t before = withPoint(windowWithout(board, later, q, d), WindowCentre - t, 0);
      const uint32_t after = withPoint(before, WindowCentre - t, code);
      update(q, 1, &before, &after);
    }
  }
}

// Takes the last kept stone back off the kept per-point sums.
void takeBackKept(NetworkState& s) {
  const KeptStone& kept = s.kept[--s.keptCount];
  for (int i = 0; i < kept.count; ++i)
    std::memcpy(s.pointSums[kept.points[i]], kept.before[i], sizeof kept.before[i]);
}

// The key of the board's record `depth` plies above the empty position.
uint64_t keyAtDepth(const Board& board, int depth) {
  return depth == board.plyDepth() ? board.key() : board.changes(depth).key;
}

}  // namespace

template <class Kernels>
void computeNetworkSums(const Board& board, NetworkAccumulator& accumulator,
                        int16_t (*pointSumsOut)[2][NetworkFeatures]) {
  const PatternClassTables& tables = patternClassTables();
  const NetworkWeights& w = builtInNetworkWeights();
  std::memset(accumulator.sums, 0, sizeof accumulator.sums);
  if (pointSumsOut) std::memset(pointSumsOut, 0, sizeof(int16_t) * PointCapacity * 2 * NetworkFeatures);
  alignas(64) int16_t sums[2][NetworkFeatures];
  for (int x = 0; x < static_cast<int>(board.width()); ++x) {
    for (int y = 0; y < static_cast<int>(board.height()); ++y) {
      const int point = pointIndex(x, y);
      uint32_t windows[4];
      uint32_t used = 0;
      for (int d = 0; d < 4; ++d) used |= (windows[d] = board.window(point, d)) & MiddleNine;
      if (used == 0) continue;
      pointSums<Kernels>(tables, w, windows, sums);
      for (int view = 0; view < 2; ++view) Kernels::addClipped(accumulator.sums[view], sums[view]);
      if (pointSumsOut) std::memcpy(pointSumsOut[point], sums, sizeof sums);
    }
  }
  accumulator.key = board.key();
  accumulator.moveCount = board.moveCount();
}

template <class Kernels>
int networkHeadValue(const int32_t* moverSums, const int32_t* otherSums) {
  const NetworkWeights& w = builtInNetworkWeights();
  alignas(64) int16_t inputs[2 * NetworkFeatures];
  for (int i = 0; i < NetworkFeatures; ++i) {
    inputs[i] = static_cast<int16_t>(moverSums[i] >> 4);
    inputs[NetworkFeatures + i] = static_cast<int16_t>(otherSums[i] >> 4);
  }
  int32_t out = w.outputBias;
  for (int h = 0; h < NetworkHidden; ++h) {
    const int32_t pre = w.hiddenBias[h] + Kernels::dot(w.hidden[h], inputs);
    out += int32_t{w.output[h]} * std::clamp(pre >> 6, 0, NetworkClip);
  }
  return std::clamp(out >> 4, -NetworkValueLimit, NetworkValueLimit);
}

template <class Kernels>
void NetworkEvaluatorOf<Kernels>::setUp(EvaluatorState& state, const Board& board) {
  if (!state.network) state.network = std::make_unique<NetworkState>();
  NetworkState& s = *state.network;
  s.rootDepth = board.plyDepth();
  // Sums left from an earlier search hold no longer.
  for (int depth = s.rootDepth + 1; depth < PlyCapacity; ++depth) s.plies[depth].key = 0;
  s.rootMoveCount = board.moveCount();
  s.keptCount = 0;
  computeNetworkSums<Kernels>(board, s.plies[s.rootDepth], s.pointSums);
}

namespace {

// Brings the sums of the board's ply up to date: from the nearest ply below whose sums are of
// the position on the board then (the root's are never taken back while the search runs), ply by
// ply, so that the plies between, which other lines of the search share, are ready too. The kept
// per-point sums are first brought to that ply's position: the stones they hold beyond what the
// board shares with them are taken away, last first, and the board's own placed.
template <class Kernels>
void bringUpToDate(NetworkState& s, const Board& board) {
  const int depth = board.plyDepth();
  int from = depth - 1;
  while (from > s.rootDepth && s.plies[from].key != keyAtDepth(board, from)) --from;
  from = std::max(from, s.rootDepth);
  const uint64_t base = s.plies[from].moveCount;
  // Sums that cannot be followed stone by stone are computed afresh: the root itself, or more
  // stones since it than the kept sums can hold.
  if (depth <= s.rootDepth || base < s.rootMoveCount || base > board.moveCount() ||
      board.moveCount() - s.rootMoveCount > KeptCapacity) {
    computeNetworkSums<Kernels>(board, s.plies[depth]);
    return;
  }
  // The board's stones since the root, and how many of them the ply `from` holds.
  const std::span<const Move> stones = board.moves().subspan(s.rootMoveCount);
  const size_t held = base - s.rootMoveCount;

  size_t shared = 0;
  while (shared < static_cast<size_t>(s.keptCount) && shared < held &&
         s.kept[shared].stone == stones[shared])
    ++shared;
  while (static_cast<size_t>(s.keptCount) > shared) takeBackKept(s);
  for (size_t i = shared; i < held; ++i)
    placeKept<Kernels, false>(s, board, stones.subspan(i + 1), stones[i], nullptr);

  size_t next = held;  // the first of the stones not yet in the sums
  bool followed = true;
  for (int d = from + 1; d <= depth && followed; ++d) {
    const NetworkAccumulator& below = s.plies[d - 1];
    NetworkAccumulator& entry = s.plies[d];
    std::memcpy(entry.sums, below.sums, sizeof entry.sums);
    entry.moveCount = below.moveCount;
    // A ply that placed a stone lists what it overwrote; a pass, or a move pushed and not yet
    // placed, lists nothing.
    if (!board.changes(d).slots.empty()) {
      followed = next < stones.size();
      if (!followed) break;
      alignas(64) int16_t change[2][NetworkFeatures] = {};
      placeKept<Kernels, true>(s, board, stones.subspan(next + 1), stones[next], change);
      ++next;
      for (int view = 0; view < 2; ++view) Kernels::addWidened(entry.sums[view], change[view]);
      ++entry.moveCount;
    }
    entry.key = keyAtDepth(board, d);
  }
  // Every stone since, one for each ply that placed one: anything else is a position these
  // sums cannot follow, and no ply between keeps sums made on the way.
  if (!followed || next != stones.size()) {
    for (int d = from + 1; d < depth; ++d) s.plies[d].key = 0;
    computeNetworkSums<Kernels>(board, s.plies[depth]);
  }
}

}  // namespace

template <class Kernels>
int NetworkEvaluatorOf<Kernels>::evaluate(EvaluatorState& state, const Board& board) {
  NetworkState& s = *state.network;
  const NetworkAccumulator& top = s.plies[board.plyDepth()];
  if (top.key != board.key() || top.moveCount != board.moveCount()) bringUpToDate<Kernels>(s, board);
  const int mover = colourIndex(board.toMove());
  const int network = networkHeadValue<Kernels>(top.sums[mover], top.sums[mover ^ 1]);
  return std::clamp(classicalValue<NetworkBaseWeights>(board) + network * networkShareInForce / 100,
                    -NetworkValueLimit, NetworkValueLimit);
}

template void computeNetworkSums<PlainKernels>(const Board&, NetworkAccumulator&,
                                               int16_t (*)[2][NetworkFeatures]);
template int networkHeadValue<PlainKernels>(const int32_t*, const int32_t*);
template struct NetworkEvaluatorOf<PlainKernels>;
template void computeNetworkSums<SimdKernels>(const Board&, NetworkAccumulator&,
                                              int16_t (*)[2][NetworkFeatures]);
template int networkHeadValue<SimdKernels>(const int32_t*, const int32_t*);
template struct NetworkEvaluatorOf<SimdKernels>;

}  // namespace tarvin
