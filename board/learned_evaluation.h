// The evaluation fitted to self-play games: the standard evaluation's inputs (class counts of both
// sides, the positional and the value-byte sums) under weights from board/learned_weights.h.
#pragma once

namespace tarvin {

struct Board;

// Static value from the side to move's point of view, in search score units.
int evaluateLearned(const Board& board);

}  // namespace tarvin
