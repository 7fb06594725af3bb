// How a search uses the position database: a stored result bounds a root move's score before
// the search, and a finished search leaves its results as records.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "database/database.h"
#include "database/database_record.h"
#include "search/root_move.h"

namespace tarvin {

struct Board;

// The score of a root move bounded by what the database knows of the position after it (key):
// a stored loss of the mover caps the score at the opponent's score negated, a stored win
// raises it to that; anything else leaves it.
int boundByDatabase(const Database& database, const DatabaseRecord& key, int score);

// The records a finished search leaves, in merge order. First the root position when the best
// score is decided (scored for the side that moved last there, one ply further away); then the
// position after each searched line's first move, scored for the side to move there: the lines
// up to pvIdx with their scores at rootDepth, the later ones with their previous scores one
// iteration shallower (none of those after a first iteration). Moves never given a score are
// skipped. The board is at the root and is given back so.
std::vector<DatabaseRecord> searchResultRecords(Board& board, std::span<const RootMove> rootMoves,
                                                int rootDepth, size_t pvIdx, size_t multiPV);

}  // namespace tarvin
