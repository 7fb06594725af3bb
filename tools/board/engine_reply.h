// What one line from the engine means: a search-information line, a move, or other chatter.
//
// The engine runs in analysis-GUI mode, so its search lines read
//   MESSAGE depth 11-16 multipv 2 ev -35 upperbound n 177k n/ms 199 tm 887 pv h10 f9
// and name points as a row letter (a is row 0) followed by the width minus the column.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/match/caro_board.h"

namespace tarvin::webboard {

using match::Point;

// A score from the side to move's view: an evaluation, or a game decided in a number of plies.
struct Score {
  enum class Kind { Eval, Win, Loss, Unknown };
  Kind kind = Kind::Unknown;
  // Eval: the engine's evaluation units; Win and Loss: plies up to and including the five.
  int value = 0;
  friend bool operator==(const Score&, const Score&) = default;
};

// The same score seen from the other side.
Score flipped(Score s);

// Whether the line's score is exact or only a bound from a search window that failed.
enum class Bound { Exact, Lower, Upper };

// One principal variation of one search iteration.
struct SearchLine {
  int multipv = 1;  // 1 for the best line
  int depth = 0;
  int selDepth = 0;
  Score score;
  Bound bound = Bound::Exact;
  int64_t nodes = 0;  // as the engine rounds it (k, M, G)
  int64_t nodesPerSecond = 0;
  int64_t timeMs = 0;
  std::vector<Point> pv;
};

struct EngineReply {
  enum class Kind { Search, Move, Message, Error, Ignored };
  Kind kind = Kind::Ignored;
  SearchLine search;  // Search
  Point move;         // Move
  std::string text;   // Message and Error: the text after "MESSAGE " or the whole ERROR line
};

// Reads one engine output line for a board of the given size.
EngineReply readEngineReply(std::string_view line, int width, int height);

// Reads a point in the engine's analysis notation ("h8"), or nothing when it is not one.
std::optional<Point> readGuiPoint(std::string_view text, int width, int height);

// Reads a score text: "35", "-120", "+M5", "-M4"; a non-positive ply count is no score.
std::optional<Score> readScore(std::string_view text);

}  // namespace tarvin::webboard
