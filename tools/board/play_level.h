// The levels a player can choose to play against: how far the engine looks for each move, and
// how freely it then picks among the moves that score close to its best.
//
// A level is made only with what the engine offers over the protocol: a node limit per move
// (INFO MAX_NODE) and several best lines (YXNBEST). The pick among those lines is drawn from a
// seed, so a game can be played again move for move. A move whose line is known to lose, or
// whose score is only a bound, is never picked; a won line is always taken.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/board/engine_reply.h"

namespace tarvin::webboard {

struct PlayLevel {
  int number = 0;        // 1 (a beginner's) to FullStrength
  int64_t maxNodes = 0;  // per move; 0 leaves the turn time as the only limit
  int lines = 1;         // best lines searched; the move is picked among them
  int margin = 0;        // a line may be picked when it scores at most this much below the best
};

inline constexpr int LowestLevel = 1;
inline constexpr int FullStrength = 6;

// The level by its number (LowestLevel to FullStrength).
const PlayLevel& playLevel(int number);

// The seed of one move's pick: the game's seed mixed with the number of stones on the board.
uint64_t moveSeed(uint64_t gameSeed, int stones);

// The move to play at this level, from the search's lines (latest per rank, rank 1 first) and the
// move the engine answered. Lines more than one iteration shallower than the best one take no part.
Point pickMove(const PlayLevel& level, const std::vector<SearchLine>& lines, Point engineMove, uint64_t seed);

}  // namespace tarvin::webboard
