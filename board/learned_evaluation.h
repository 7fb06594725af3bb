// The second evaluation, whose weights tools/tune fits to self-play games: every point's pair of
// cell classes and every line's pair of pattern codes, read from the side to move's view; every
// stone since the search's root by the codes its point had before it; and the positional sum,
// under the weights of board/learned_weights.h. A board evaluated with it must keep its sums
// (Board::setKeepsLearnedSums).
#pragma once

#include <cstdint>

namespace tarvin {

struct Board;

// Static value from the side to move's point of view, in search score units.
int evaluateLearned(const Board& board);

// The pair sums of a board counted afresh from its points and lines, packed as the Board keeps
// them; the running sums must always equal this.
int64_t learnedSumAfresh(const Board& board);

}  // namespace tarvin
