/*
 * Places stones on the referee's grid and tells at once whether the new stone ended the game. Only
 * runs through that stone are examined, so a game must be judged move by move as it is played.
 */
#include "tools/match/caro_board.h"

namespace tarvin::match {

namespace {

constexpr Point Directions[4] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};

}  // namespace

bool fiveRuleOfNumber(int number, FiveRule& rule) {
  switch (number) {
    case 0: rule = FiveRule::Freestyle; return true;
    case 1: rule = FiveRule::Standard; return true;
    case 8: rule = FiveRule::Caro; return true;
    default: return false;
  }
}

Verdict CaroBoard::play(Point p, Stone s) {
  if (!onBoard(p)) return Verdict::OffBoard;
  if (at(p) != Stone::Empty) return Verdict::Occupied;
  // Rows are MaxSide apart whatever the width, so (3,2) is cell 43 even on a 15-wide board.
  cells[static_cast<std::size_t>(p.y * MaxSide + p.x)] = s;
  ++stones;
  // The win test precedes the full-board test, so a five on the last free point wins.
  if (makesFive(p)) return Verdict::Win;
  return full() ? Verdict::Draw : Verdict::Continue;
}

bool CaroBoard::makesFive(Point p) const {
  const Stone own = at(p);
  if (own == Stone::Empty) return false;
  const Stone other = opponentOf(own);
  for (Point d : Directions) {
    // Walk to the first point past the run on each side; that point is the run's end.
    Point back = p;
    int length = 1;
    for (Point q{back.x - d.x, back.y - d.y}; onBoard(q) && at(q) == own; q = {q.x - d.x, q.y - d.y}) {
      back = q;
      ++length;
    }
    Point front = p;
    for (Point q{front.x + d.x, front.y + d.y}; onBoard(q) && at(q) == own; q = {q.x + d.x, q.y + d.y}) {
      front = q;
      ++length;
    }
    // A run of six passes only under Freestyle; otherwise the other directions still get their
    // chance.
    if (rule == FiveRule::Freestyle ? length < 5 : length != 5) continue;
    if (rule != FiveRule::Caro) return true;
    const Point endBack{back.x - d.x, back.y - d.y};
    const Point endFront{front.x + d.x, front.y + d.y};
    // Off the board is an open end: only an opponent stone closes it.
    const bool closedBack = onBoard(endBack) && at(endBack) == other;
    const bool closedFront = onBoard(endFront) && at(endFront) == other;
    // One end not held by the opponent is enough for a Caro five.
    if (!(closedBack && closedFront)) return true;
  }
  return false;
}

}  // namespace tarvin::match
