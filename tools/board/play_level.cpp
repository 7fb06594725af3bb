#include "tools/board/play_level.h"

#include <array>
#include <stdexcept>

namespace tarvin::webboard {

namespace {

// From a beginner's level, which looks a few thousand nodes deep and picks freely among five
// moves, to the full strength of the turn time. The margins are in the engine's evaluation
// units, where 300 is about a clear advantage.
constexpr std::array<PlayLevel, FullStrength> Levels = {{
    {1, 2'000, 5, 400},
    {2, 6'000, 4, 200},
    {3, 20'000, 3, 100},
    {4, 60'000, 2, 40},
    {5, 200'000, 1, 0},
    {6, 0, 1, 0},
}};

uint64_t splitMix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

}  // namespace

const PlayLevel& playLevel(int number) {
  if (number < LowestLevel || number > FullStrength) throw std::out_of_range("no such level");
  return Levels[static_cast<size_t>(number - LowestLevel)];
}

uint64_t moveSeed(uint64_t gameSeed, int stones) { return splitMix(gameSeed ^ splitMix(static_cast<uint64_t>(stones))); }

Point pickMove(const PlayLevel& level, const std::vector<SearchLine>& lines, Point engineMove, uint64_t seed) {
  if (level.lines <= 1 || lines.empty() || lines[0].pv.empty() || lines[0].bound != Bound::Exact) return engineMove;
  const SearchLine& best = lines[0];
  // A decided game is played out as the engine sees it: a win is taken, and a lost position
  // is defended as long as it can be.
  if (best.score.kind != Score::Kind::Eval) return engineMove;
  std::vector<Point> close;
  for (const SearchLine& line : lines) {
    if (line.pv.empty() || line.bound != Bound::Exact || line.depth + 1 < best.depth) continue;
    if (line.score.kind != Score::Kind::Eval || line.score.value < best.score.value - level.margin) continue;
    close.push_back(line.pv.front());
  }
  if (close.empty()) return engineMove;
  return close[static_cast<size_t>(seed % close.size())];
}

}  // namespace tarvin::webboard
