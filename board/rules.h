// Decided results and forced answers of a position, for the side to move.
//
// A colour has won when it has a point of class ClassFive (a stone that completed exactly five).
#pragma once

namespace tarvin {

struct Board;

// True when the side to move faces a threat stronger than any it holds, so that only the
// defences (defenceMoves) are worth trying.
bool mustDefend(const Board& board);

// A result found by a short forcing sequence, or 0 when none is found. r > 0: the side to move
// wins, r - 1 being the number of plies up to and including its five (1: a five stands, 2: it
// makes one now, 4: an unstoppable four, 6: a double three). r < 0: it loses in the same
// measure. Plays and takes back moves; the board is left as it was.
int forcedResult(Board& board);

}  // namespace tarvin
