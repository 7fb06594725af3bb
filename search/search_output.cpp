// The search's information lines: scores, node counts and one line per principal variation.
#include "search/search_output.h"

#include <algorithm>

#include "search/score.h"

namespace tarvin {

std::string formatScore(int value) {
  // A value of ScoreWin - 5 gives "+M4"; the negative case mirrors it, so -ScoreWin + 5 gives
  // "-M4".
  if (value >= ScoreWinThreshold) return "+M" + std::to_string(ScoreWin - 1 - value);
  if (value <= -ScoreWinThreshold) return "-M" + std::to_string(value + ScoreWin - 1);
  // Integer division cuts toward zero: 352 prints as 88, while 3 and -3 both print as 0.
  return std::to_string(value / 4);
}

std::string nodeText(uint64_t nodes) {
  // Quotients are cut, not rounded: 10,000,000 still gives "10000k" and 10,000,001 gives "10M".
  if (nodes > 10'000'000'000ull) return std::to_string(nodes / 1'000'000'000) + "G";
  if (nodes > 10'000'000) return std::to_string(nodes / 1'000'000) + "M";
  if (nodes < 10'001) return std::to_string(nodes);
  return std::to_string(nodes / 1000) + "k";
}

namespace {

std::string pvMoveText(Move m, const MoveTextFunction& moveText) {
  if (m == NoMove) return "(none)";
  if (m == NullMove) return "(0000)";
  return moveText(m);
}

}  // namespace

std::string formatSearchLines(const SearchThreadState& t, const SearchInfoFigures& figures,
                              const MoveTextFunction& moveText) {
  std::string text;
  // Keeps i inside rootMoves; with no root moves the loop never runs and the text stays empty.
  const size_t lines = std::min(figures.multiPV, t.rootMoves.size());
  // At least 1, because the n/ms figure divides by it.
  const uint64_t elapsed = std::max<uint64_t>(figures.elapsed, 1);
  for (size_t i = 0; i < lines; ++i) {
    const bool updated = i <= t.pvIdx;
    // There is no earlier iteration to fall back on; the line would claim depth 0.
    if (!updated && figures.depth == 1) continue;
    const RootMove& rm = t.rootMoves[i];
    const int depth = updated ? figures.depth : figures.depth - 1;
    const int value = updated ? rm.score : rm.previousScore;

    if (!text.empty()) text += "\nMESSAGE ";
    text += "depth " + std::to_string(depth) + "-" + std::to_string(t.selDepth);
    if (lines != 1) text += " multipv " + std::to_string(i + 1);
    text += " ev " + formatScore(value);
    // The window belongs to the line at pvIdx alone, so other lines' scores are not held against
    // it.
    if (i == t.pvIdx) {
      if (value >= figures.beta) text += " lowerbound";
      else if (value <= figures.alpha) text += " upperbound";
    }
    text += " n " + nodeText(figures.nodes);
    text += " n/ms " + std::to_string(figures.nodes / elapsed);
    text += " tm " + std::to_string(elapsed);
    text += " pv";
    for (Move m : rm.pv) {
      text += ' ';
      text += pvMoveText(m, moveText);
    }
  }
  return text;
}

}  // namespace tarvin
