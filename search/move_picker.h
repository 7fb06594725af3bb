// Hands out the moves of one search node one at a time, most promising first: the stored move,
// the side's threats, the killer and the counter-move, then the quiet moves -- or, when the
// side to move must answer a threat, the stored move and the defences only.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "board/move.h"
#include "board/move_generation.h"
#include "search/history.h"
#include "search/search_stack.h"

namespace tarvin {

class TranspositionTable;

class MovePicker {
 public:
  // Picker of a main-search node.
  MovePicker(const Board& b, const HistoryTables& h, const TranspositionTable& table,
             const SearchStackEntry* ss, GeneratedMove counterMove, GeneratedMove ttMove,
             GeneratedMove killer, bool underThreat);
  // Picker of a quiescence node: the stored move and the defences.
  MovePicker(const Board& b, const HistoryTables& h, const TranspositionTable& table,
             const SearchStackEntry* ss, GeneratedMove ttMove);

  // The next move, 0 when there are none left. skipQuiets ends the node before the quiet moves.
  // The stored move, the killer and the counter-move come back as they were given, flags and
  // all.
  GeneratedMove next(bool skipQuiets = false);

 private:
  enum Stage : int {
    TTMove, GenerateThreats, Threats, Killer, CounterMove, GenerateQuiets, Quiets,
    ThreatTTMove, GenerateDefences, Defences, Done,
  };

  void score(MoveItem* end);
  GeneratedMove select();
  // Marks the point of m as offered; true when it was offered before.
  bool markVisited(GeneratedMove m);
  void generateQuiets();

  const Board& board;
  const HistoryTables& history;
  const TranspositionTable& table;  // whose clusters the scored moves' children are fetched from
  const SearchStackEntry* ss;
  GeneratedMove counterMove, ttMove, killer;
  int stage;
  MoveItem* cursor;
  MoveItem* end;
  uint32_t visited[32];  // per column x, bit y: the point was offered already
  MoveItem moves[MaxGeneratedMoves];
};

}  // namespace tarvin
