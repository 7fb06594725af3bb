// The move picker: a node's moves one at a time, the most promising first.
#include "search/move_picker.h"

#include <cstring>
#include <utility>

#include "search/board_queries.h"
#include "search/tt.h"

namespace tarvin {

MovePicker::MovePicker(const Board& b, const HistoryTables& h, const TranspositionTable& t,
                       const SearchStackEntry* s, GeneratedMove counter, GeneratedMove tt,
                       GeneratedMove killerMove, bool underThreat)
    : board(b), history(h), table(t), ss(s), counterMove(counter), ttMove(tt), killer(killerMove),
      cursor(moves), end(moves) {
  stage = underThreat ? ThreatTTMove : TTMove;
  if (!playable(b, ttMove.stone())) {
    ttMove = GeneratedMove{};
    ++stage;
  }
}

MovePicker::MovePicker(const Board& b, const HistoryTables& h, const TranspositionTable& t,
                       const SearchStackEntry* s, GeneratedMove tt)
    : MovePicker(b, h, t, s, GeneratedMove{}, tt, GeneratedMove{}, true) {}

bool MovePicker::markVisited(GeneratedMove m) {
  const Move stone = m.stone();
  const uint32_t bit = 1u << stone.y();
  uint32_t& column = visited[stone.x()];
  const bool before = column & bit;
  column |= bit;
  return before;
}

// Also starts loading the table cluster of every scored move's child: the first of them is
// searched at once, but the rest follow while the search of the first keeps the processor busy,
// and the memory waits overlap instead of coming one after the other.
void MovePicker::score(MoveItem* last) {
  // A ply without a row (a pass, or before the root) adds nothing: it reads a row of zeros, so
  // the loop below needs no test for it.
  static constexpr ContinuationRow NoRow = {};
  auto rowOf = [](const SearchStackEntry* entry) -> const int16_t* {
    return entry->contHistory ? entry->contHistory : NoRow;
  };
  const int16_t* rows[4] = {rowOf(ss - 1), rowOf(ss - 2), rowOf(ss - 4), rowOf(ss - 6)};
  for (MoveItem* item = cursor; item != last; ++item) {
    const Move stone = item->move.stone();
    const int c = stone.code();
    int32_t s = history.moveHistory[c] + board.positionalBonus(stone.point()) / 2;
    for (const int16_t* row : rows) s += row[c];
    item->score = s;
    table.prefetch(board.key() ^ moveKey(stone));
  }
  end = last;
}

GeneratedMove MovePicker::select() {
  while (cursor != end) {
    MoveItem* best = cursor;
    for (MoveItem* item = cursor + 1; item != end; ++item)
      if (item->score > best->score) best = item;
    std::swap(*best, *cursor);
    const GeneratedMove m = (cursor++)->move;
    if (!markVisited(m)) return m;
  }
  return GeneratedMove{};
}

void MovePicker::generateQuiets() {
  const Colour colour = board.toMove();
  MoveItem* out = moves;
  if (board.moveCount() == 0) {
    (out++)->move = GeneratedMove{Move::at(static_cast<int>(board.width() / 2),
                                           static_cast<int>(board.height() / 2), contentOf(colour))};
  } else {
    for (int x = 0; x < static_cast<int>(board.width()); ++x) {
      uint32_t candidates = (board.area()[x + 3] >> 3) & board.emptyBits(x);
      while (candidates) {
        const int y = __builtin_ctz(candidates);
        candidates &= candidates - 1;
        const int point = pointIndex(x, y);
        if (board.cellClass(point, colour) <= ClassThreePlus)
          (out++)->move = GeneratedMove{Move::stone(colour, point)};
      }
    }
  }
  cursor = moves;
  score(out);
}

GeneratedMove MovePicker::next(bool skipQuiets) {
  switch (stage) {
    case TTMove:
    case ThreatTTMove:
      ++stage;
      return ttMove;

    case GenerateThreats:
      std::memset(visited, 0, sizeof(visited));
      if (ttMove) markVisited(ttMove);
      cursor = moves;
      score(threatMoves(board, moves));
      stage = Threats;
      [[fallthrough]];
    case Threats:
      if (GeneratedMove m = select()) return m;
      // A side that can win by force needs nothing but its threats.
      {
        const int own = topWinningClass(board, board.toMove());
        if (own && own >= topWinningClass(board, ~board.toMove())) {
          stage = Done;
          return GeneratedMove{};
        }
      }
      stage = Killer;
      [[fallthrough]];
    case Killer:
      stage = CounterMove;
      if (killer && playable(board, killer.stone()) && !markVisited(killer))
        return killer;
      [[fallthrough]];
    case CounterMove:
      stage = GenerateQuiets;
      if (counterMove && playable(board, counterMove.stone()) && !markVisited(counterMove))
        return counterMove;
      [[fallthrough]];
    case GenerateQuiets:
      if (skipQuiets) return GeneratedMove{};
      generateQuiets();
      stage = Quiets;
      [[fallthrough]];
    case Quiets:
      return skipQuiets ? GeneratedMove{} : select();

    case GenerateDefences:
      std::memset(visited, 0, sizeof(visited));
      if (ttMove) markVisited(ttMove);
      cursor = moves;
      if (!board.hasFive())
        score(defenceMoves(board, moves));
      else
        end = moves;
      stage = Defences;
      [[fallthrough]];
    case Defences:
      return select();

    default:
      return GeneratedMove{};
  }
}

}  // namespace tarvin
