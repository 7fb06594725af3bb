// What a search reads from the position database and writes back into it.
#include "engine/search_database.h"

#include <algorithm>
#include <cstdlib>

#include "board/board.h"
#include "board/pattern_table.h"
#include "database/database_query.h"
#include "database/position_key.h"
#include "search/score.h"

namespace tarvin {

namespace {

// Decided scores at or beyond this are stored as a won or lost result.
constexpr int DecidedScore = ScoreWinThreshold - 1;

DatabaseRecord keyOf(const Board& board) {
  // Keyed with the rule in force: a result found under one rule never answers another.
  return makePositionKey(board.moves(), static_cast<int>(board.width()),
                         static_cast<int>(board.height()), patternRule());
}

// A result for the side that moved last, from its own score there.
uint8_t resultOf(int moverScore) {
  return moverScore > DecidedScore    ? ResultWin
         : moverScore < -DecidedScore ? ResultLoss
                                      : ResultUnknown;
}

DatabaseRecord scored(DatabaseRecord key, int score, int depth, uint8_t result) {
  key.setScore(static_cast<int16_t>(score));
  key.setDepth(static_cast<uint16_t>(depth));
  key.setResult(result);
  return key;
}

}  // namespace

int boundByDatabase(const Database& database, const DatabaseRecord& key, int score) {
  // The record speaks for the side that played the root move; its score is the opponent's.
  const DatabaseAnswer known = query(database, key);
  if (known.result == ResultLoss) return std::min(score, -int{known.score});
  if (known.result == ResultWin) return std::max(score, -int{known.score});
  return score;
}

std::vector<DatabaseRecord> searchResultRecords(Board& board, std::span<const RootMove> rootMoves,
                                                int rootDepth, size_t pvIdx, size_t multiPV) {
  std::vector<DatabaseRecord> records;
  if (rootMoves.empty()) return records;

  // A decided root: the side that moved into it sees the opposite result, one ply further.
  const int s0 = rootMoves[0].score;
  if (std::abs(s0) > DecidedScore) {
    const int moverScore = -s0 - 1;
    records.push_back(scored(keyOf(board), moverScore, rootDepth + 1, resultOf(moverScore)));
  }

  const size_t lines = std::min(multiPV, rootMoves.size());
  for (size_t i = 0; i < lines; ++i) {
    // Lines after the one being searched keep the previous iteration's score, which a first
    // iteration does not have.
    const bool searchedNow = i <= pvIdx;
    if (!searchedNow && rootDepth == 1) continue;
    const RootMove& rm = rootMoves[i];
    const int s = searchedNow ? rm.score : rm.previousScore;
    const int depth = searchedNow ? rootDepth : rootDepth - 1;
    if (std::abs(s) > ScoreWin) continue;  // never given a score
    const Move m = rm.pv[0];
    board.makeMove(m);
    records.push_back(scored(keyOf(board), -s, depth, resultOf(s)));
    board.undoMove(m);
  }
  return records;
}

}  // namespace tarvin
