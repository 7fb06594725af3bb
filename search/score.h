// Search scores. A game decided at ply P (the root is ply 1) scores +-(ScoreWin - P); anything at
// or beyond ScoreWinThreshold is such a decided result. Scores live in 32-bit ints in the search
// and in 16 bits in the transposition table.
#pragma once

#include <cstdint>

namespace tarvin {

constexpr int ScoreWin = 32000;
constexpr int ScoreInfinite = 32001;       // beyond every real score: window bounds
constexpr int ScoreNone = 32002;           // no score or no evaluation
constexpr int ScoreWinThreshold = 31600;   // at or above: a decided win; at or below minus: a loss
constexpr int ScoreKnownWin = 10000;       // an evaluation this high is not trusted for pruning
constexpr int RootPly = 1;                 // the ply of the search's root

// Score of the side to move that has already lost at this ply.
constexpr int lostAt(int ply) { return ply - ScoreWin; }
// Score of the side to move that makes five with its move from this ply.
constexpr int winsNextAt(int ply) { return ScoreWin - (ply + 1); }

// The score of a position found decided by force at this ply: r > 0 the side to move wins,
// r < 0 it loses, |r| counting the plies to the five plus one.
constexpr int decidedValue(int r, int ply) {
  return r > 0 ? ScoreInfinite - ply - r : ply - r - ScoreInfinite;
}

// Decided scores are stored relative to the node (plies to the five from here) and read back
// relative to the root, so an entry stays right wherever the position is met again.
constexpr int valueToTT(int v, int ply) {
  return v >= ScoreWinThreshold ? v + ply : v <= -ScoreWinThreshold ? v - ply : v;
}
constexpr int valueFromTT(int v, int ply) {
  return v == ScoreNone             ? ScoreNone
         : v >= ScoreWinThreshold  ? v - ply
         : v <= -ScoreWinThreshold ? v + ply
                                   : v;
}

}  // namespace tarvin
