// The move-ordering statistics: clearing them and the updates after a node.
#include "search/history.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace tarvin {

namespace {

// Moves an entry toward +-32 * divisor: large values gain less from a bonus of their own sign.
inline void nudge(int16_t& entry, int bonus, int divisor) {
  const int value = entry;
  entry = static_cast<int16_t>(value + 32 * bonus - value * std::abs(bonus) / divisor);
}

constexpr int MaxBonus = 323;

}  // namespace

void HistoryTables::clear() { std::memset(static_cast<void*>(this), 0, sizeof(*this)); }

void updateContinuation(SearchStackEntry* ss, Move m, int bonus) {
  const int c = m.code();
  if (std::abs(bonus) <= MaxBonus)
    for (int back : {1, 2, 4})
      if (int16_t* row = (ss - back)->contHistory) nudge(row[c], bonus, 936);
  if (int16_t* row = (ss - 6)->contHistory) {
    const int half = bonus / 2;
    if (std::abs(half) <= MaxBonus) nudge(row[c], half, 936);
  }
}

void updateStats(HistoryTables& h, SearchStackEntry* ss, GeneratedMove best, const Move* tried,
                 int triedCount, int bonus) {
  ss->killer = best;
  const Move stone = best.stone();
  const bool small = std::abs(bonus) <= MaxBonus;
  if (small) nudge(h.moveHistory[stone.code()], bonus, 324);
  if (isRealMove(stone)) updateContinuation(ss, stone, bonus);
  const Move previous = (ss - 1)->currentMove;
  if (isRealMove(previous)) h.counterMoves[previous.code()] = best;
  for (int i = 0; i < triedCount; ++i) {
    const Move q = tried[i];
    if (small) nudge(h.moveHistory[q.code()], -bonus, 324);
    if (isRealMove(q)) updateContinuation(ss, q, -bonus);
  }
}

}  // namespace tarvin
