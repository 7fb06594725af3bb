// The rules that classify an 11-point line window under one five rule, from which the generator
// builds the tables.
#include "board/pattern_rules.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace tarvin {
namespace {

constexpr uint32_t CentreX = uint32_t{PointX} << (2 * WindowCentre);
constexpr size_t MemoSize = size_t{1} << 20;

// Memo index of a window whose centre holds X: the ten other points, 20 bits.
constexpr uint32_t memoIndex(uint32_t s) { return (s & 0x3FF) | ((s >> 12) << 10); }
constexpr uint32_t memoWindow(uint32_t index) {
  return (index & 0x3FF) | CentreX | ((index >> 10) << 12);
}

constexpr uint16_t bit(int k) { return static_cast<uint16_t>(1u << k); }

// Point at distance d (1..5) from the centre on one side (-1 before, +1 after).
constexpr int sidePoint(uint32_t s, int side, int d) {
  return windowPoint(s, WindowCentre + side * d);
}

// The block of consecutive X points through the centre.
struct Run {
  int first;
  int last;
  int length() const { return last - first + 1; }
};

Run centreRun(uint32_t s) {
  int a = WindowCentre;
  while (a > 0 && windowPoint(s, a - 1) == PointX) --a;
  int b = WindowCentre;
  while (b < 10 && windowPoint(s, b + 1) == PointX) ++b;
  return {a, b};
}

// Whether a run is long enough to win: five or more in freestyle, exactly five otherwise.
bool winningLength(Rule rule, int n) { return rule == Rule::Freestyle ? n >= 5 : n == 5; }

// Whether the two ends of a five are both O: that five does not count under Caro. A run of five
// through the centre always has both ends inside the window.
bool bothEndsTaken(Rule rule, uint32_t s, Run r) {
  return rule == Rule::Caro && windowPoint(s, r.first - 1) == PointO &&
         windowPoint(s, r.last + 1) == PointO;
}

// A five under the rule: a run of winning length, and under Caro not with both ends O (an empty
// end or a wall never blocks).
bool isFive(Rule rule, uint32_t s, Run r) {
  return winningLength(rule, r.length()) && !bothEndsTaken(rule, s, r);
}

// Four-and-three: a solid three on one side of an empty neighbour and a broken two on the
// other, so the centre stone makes a four towards one side and a closed three towards the other.
bool isFourAndThree(uint32_t s) {
  for (int side : {-1, 1}) {
    const int other = -side;
    const bool threeA = sidePoint(s, side, 1) == PointEmpty && sidePoint(s, side, 2) == PointX &&
                        sidePoint(s, side, 3) == PointX && sidePoint(s, side, 4) == PointX;
    if (!threeA) continue;
    int twoB = 0;
    for (int d = 2; d <= 4; ++d) twoB += sidePoint(s, other, d) == PointX;
    if (sidePoint(s, other, 1) == PointEmpty && twoB == 2 && sidePoint(s, side, 5) != PointX &&
        sidePoint(s, other, 5) != PointX) {
      return true;
    }
  }
  return false;
}

// Twin closed three, first shape: on both sides an empty neighbour, a stone at distance 4 and
// exactly one more stone at distance 2 or 3, nothing of X at distance 5.
bool isTwinBroken(uint32_t s) {
  for (int side : {-1, 1}) {
    const int d2 = sidePoint(s, side, 2);
    const int d3 = sidePoint(s, side, 3);
    const bool oneOfTwo = (d2 == PointX && d3 == PointEmpty) || (d2 == PointEmpty && d3 == PointX);
    if (sidePoint(s, side, 1) != PointEmpty || sidePoint(s, side, 4) != PointX || !oneOfTwo ||
        sidePoint(s, side, 5) == PointX) {
      return false;
    }
  }
  return true;
}

// Twin closed three, second shape, with side B on `sideB`: a blocked pair on side A and a far
// pair on side B.
bool isTwinBlocked(uint32_t s, int sideB) {
  const int sideA = -sideB;
  const int a4 = sidePoint(s, sideA, 4);
  const int a5 = sidePoint(s, sideA, 5);
  const bool closedA = a4 == PointWall || a4 == PointO ||
                       (a4 == PointEmpty && (a5 == PointO || a5 == PointX));
  const bool pairA = sidePoint(s, sideA, 1) == PointEmpty && sidePoint(s, sideA, 2) == PointX &&
                     sidePoint(s, sideA, 3) == PointX && closedA;
  const bool pairB = sidePoint(s, sideB, 1) == PointEmpty && sidePoint(s, sideB, 2) == PointEmpty &&
                     sidePoint(s, sideB, 3) == PointX && sidePoint(s, sideB, 4) == PointX &&
                     sidePoint(s, sideB, 5) != PointX;
  return pairA && pairB;
}

// Facts about a window whose centre holds X, kept per window so that the questions asked about
// its neighbours (the same window with one more stone) are single lookups.
enum FactFlag : uint8_t {
  FactFive = 1,
  FactFour = 2,
  FactOpenFour = 4,
  FactSolidOpenFour = 8,
  FactFreeOpenFour = 16,
  FactFreeThree = 32,
};

struct Facts {
  uint16_t fivePoints;      // empty points where X makes a five
  uint16_t defenceUnion;    // union of the defence sets of the five-points
  uint16_t freeFivePoints;  // points where X makes a five by its length, ends ignored
  uint8_t flags;
};

Facts computeFacts(Rule rule, uint32_t s) {
  const Run r = centreRun(s);
  const bool five = isFive(rule, s, r);
  Facts f{0, 0, 0, 0};
  uint16_t common = 0x7FF;  // intersection of the defence sets
  for (int j = 1; j <= 9; ++j) {
    if (j == WindowCentre || windowPoint(s, j) != PointEmpty) continue;
    const uint32_t t = setWindowPoint(s, j, PointX);
    const Run q = centreRun(t);
    if (!winningLength(rule, q.length())) continue;
    f.freeFivePoints |= bit(j);
    if (bothEndsTaken(rule, t, q)) continue;
    f.fivePoints |= bit(j);
    uint16_t defence = bit(j);
    if (rule == Rule::Caro) {
      // With one end already O, an O on the other (empty) end also kills this five.
      const int endBefore = windowPoint(t, q.first - 1);
      const int endAfter = windowPoint(t, q.last + 1);
      if (endBefore == PointO && endAfter == PointEmpty) defence |= bit(q.last + 1);
      if (endAfter == PointO && endBefore == PointEmpty) defence |= bit(q.first - 1);
    }
    f.defenceUnion |= defence;
    common &= defence;
  }
  const int n = r.length();
  const bool four = !five && n <= 5 && f.fivePoints != 0;
  const bool open = four && common == 0;
  if (five) f.flags |= FactFive;
  if (four) f.flags |= FactFour;
  if (open) f.flags |= FactOpenFour;
  if (open && n == 4) f.flags |= FactSolidOpenFour;
  if (!five && n == 4 && std::popcount(f.freeFivePoints) >= 2) f.flags |= FactFreeOpenFour;
  return f;
}

}  // namespace

struct PatternRules::Memo {
  std::vector<Facts> facts = std::vector<Facts>(MemoSize);
  std::vector<uint8_t> codes = std::vector<uint8_t>(MemoSize);

  const Facts& of(uint32_t s) const { return facts[memoIndex(s)]; }
};

int codeRank(int code) {
  switch (code) {
    case FivePoint: return 9;
    case OpenFour: return 8;
    case FourAndThree: return 7;
    case Four: return 6;
    case SolidThree: return 5;
    case SplitThree: return 4;
    case TwinClosedThree: return 3;
    case ClosedThree: return 2;
    case Two: return 1;
    default: return 0;
  }
}

ThreatKind threatKindOfCode(int code) {
  switch (code) {
    case FivePoint: return KindFive;
    case Four:
    case FourAndThree:
    case OpenFour: return KindFour;
    case ClosedThree:
    case TwinClosedThree:
    case SplitThree:
    case SolidThree: return KindThree;
    case Two: return KindTwo;
    case Overline:
    case FiveLine: return KindOver;
    default: return KindQuiet;
  }
}

// The value of a stone in its line: how much fresh room it gains, less what its own stones
// nearby already hold, plus what it takes from the opponent.
//   room:  reach L before and R after the centre = free points up to the first opponent stone
//          or wall (own stones do not stop it), 0..5 each; room = 142 - lossBefore[L] -
//          lossAfter[R]. Each step of lost reach costs about one five-point stretch (28-31).
//   crowd: every own stone within reach at distance d costs 48 - 5d; one side costs at most
//          107, so a stone that completes a four on one side keeps 35.
//   guard: +15 for every five-point stretch through the centre that holds opponent stones and
//          no own stone or wall: the stone spoils that chance for the opponent.
// value = room - crowd + guard, held within 0..142. The tuned loss tables differ slightly
// between the two sides, which is why the table is not exactly mirror-symmetric.
int stoneValue(uint32_t window, int colour) {
  static constexpr int LossBefore[6] = {116, 85, 57, 29, 1, 0};
  static constexpr int LossAfter[6] = {116, 88, 60, 32, 4, 0};
  const int own = colour == 0 ? PointX : PointO;
  const int opp = colour == 0 ? PointO : PointX;
  int total = 142;
  for (int side : {-1, 1}) {
    int reach = 0;
    int crowd = 0;
    for (int d = 1; d <= 5; ++d) {
      const int c = sidePoint(window, side, d);
      if (c == opp || c == PointWall) break;
      ++reach;
      if (c == own) crowd += 48 - 5 * d;
    }
    total -= (side < 0 ? LossBefore : LossAfter)[reach] + std::min(crowd, 107);
  }
  for (int start = 1; start <= 5; ++start) {
    bool hasOpp = false;
    bool dead = false;
    for (int p = start; p < start + 5; ++p) {
      if (p == WindowCentre) continue;
      const int c = windowPoint(window, p);
      hasOpp |= c == opp;
      dead |= c == own || c == PointWall;
    }
    if (hasOpp && !dead) total += 15;
  }
  return std::clamp(total, 0, 142);
}

bool isLoneStone(uint32_t window, int colour) {
  const int own = colour == 0 ? PointX : PointO;
  const int opp = colour == 0 ? PointO : PointX;
  int owns = 0;
  int opps = 0;
  for (int k = 0; k <= 10; ++k) {
    if (k == WindowCentre) continue;
    owns += windowPoint(window, k) == own;
    opps += windowPoint(window, k) == opp;
  }
  return owns == 0 && opps <= 1;
}

PatternRules::PatternRules(Rule rule) : rule_(rule), memo_(std::make_unique<Memo>()) {
  Memo& m = *memo_;
  for (uint32_t i = 0; i < MemoSize; ++i) m.facts[i] = computeFacts(rule, memoWindow(i));

  // A free three: no free five-point yet, and one more stone makes a free open four.
  for (uint32_t i = 0; i < MemoSize; ++i) {
    Facts& f = m.facts[i];
    if ((f.flags & FactFive) || f.freeFivePoints != 0) continue;
    const uint32_t s = memoWindow(i);
    for (int j = 1; j <= 9; ++j) {
      if (j == WindowCentre || windowPoint(s, j) != PointEmpty) continue;
      if (m.of(setWindowPoint(s, j, PointX)).flags & FactFreeOpenFour) {
        f.flags |= FactFreeThree;
        break;
      }
    }
  }

  for (uint32_t i = 0; i < MemoSize; ++i) {
    const uint32_t s = memoWindow(i);
    const Run r = centreRun(s);
    const Facts& f = m.facts[i];
    int code;
    if (r.length() >= 6 && rule != Rule::Freestyle) {
      // An overline that reaches the window's edge may be a longer line we cannot see. In
      // freestyle an overline is a five, found below.
      code = (r.first >= 1 && r.last <= 9) ? Overline : NoPattern;
    } else if (f.flags & FactFive) {
      code = FivePoint;
    } else if (f.flags & FactFour) {
      code = (f.flags & FactOpenFour) ? OpenFour : isFourAndThree(s) ? FourAndThree : Four;
    } else {
      uint8_t next = 0;  // what one more X stone can make
      for (int j = 1; j <= 9; ++j) {
        if (j == WindowCentre || windowPoint(s, j) != PointEmpty) continue;
        next |= m.of(setWindowPoint(s, j, PointX)).flags;
      }
      if (next & FactSolidOpenFour) {
        code = r.length() == 3 ? SolidThree : SplitThree;
      } else if (isTwinBroken(s) || isTwinBlocked(s, -1) || isTwinBlocked(s, 1)) {
        code = TwinClosedThree;
      } else if (next & FactFour) {
        code = ClosedThree;
      } else if (next & FactFreeThree) {
        code = Two;
      } else {
        code = NoPattern;
      }
    }
    m.codes[i] = static_cast<uint8_t>(code);
  }
}

PatternRules::~PatternRules() = default;

int PatternRules::codeForX(uint32_t s) const { return memo_->codes[memoIndex(s)]; }

uint16_t PatternRules::loweringForX(uint32_t s, int code) const {
  const int rank = codeRank(code);
  uint16_t mask = 0;
  for (int j = 0; j <= 10; ++j) {
    if (j == WindowCentre || windowPoint(s, j) != PointEmpty) continue;
    if (codeRank(codeForX(setWindowPoint(s, j, PointO))) < rank) mask |= bit(j);
  }
  return mask;
}

uint16_t PatternRules::maskForX(uint32_t s, int code) const {
  const Facts& f = memo_->of(s);
  switch (code) {
    case FivePoint: {
      // Under Caro, the far end of a five that already has one O end: an O there kills it too.
      // Under the other rules nothing but the five-point itself stops a five.
      if (rule_ != Rule::Caro) return 0;
      const Run r = centreRun(s);
      const int before = windowPoint(s, r.first - 1);
      const int after = windowPoint(s, r.last + 1);
      if (before == PointO && after == PointEmpty) return bit(r.last + 1);
      if (after == PointO && before == PointEmpty) return bit(r.first - 1);
      return 0;
    }
    case Four: return f.defenceUnion;
    case FourAndThree: return f.fivePoints;
    case SolidThree: {
      // The points that make the open four and the five-points of those fours.
      uint16_t near = 0;
      for (int j = 1; j <= 9; ++j) {
        if (j == WindowCentre || windowPoint(s, j) != PointEmpty) continue;
        const Facts& g = memo_->of(setWindowPoint(s, j, PointX));
        if (g.flags & FactSolidOpenFour) near = static_cast<uint16_t>(near | bit(j) | g.fivePoints);
      }
      return near & loweringForX(s, code);
    }
    case TwinClosedThree: {
      // The two neighbours of the centre; with a far pair, also its nearer empty point.
      uint16_t mask = bit(WindowCentre - 1) | bit(WindowCentre + 1);
      if (isTwinBlocked(s, -1)) mask |= bit(WindowCentre - 2);
      if (isTwinBlocked(s, 1)) mask |= bit(WindowCentre + 2);
      return mask;
    }
    case OpenFour:
    case SplitThree:
    case ClosedThree:
    case Two: return loweringForX(s, code);
    default: return 0;
  }
}

PatternEntry PatternRules::entry(uint32_t window) const {
  int codes[2];
  uint16_t words[2];
  int values[2];
  const int centre = windowPoint(window, WindowCentre);
  for (int colour = 0; colour < 2; ++colour) {
    const uint32_t view = colour == 0 ? window : swapWindowColours(window);
    const int own = colour == 0 ? PointX : PointO;
    if (centre == PointEmpty) {
      const uint32_t s = view | CentreX;
      codes[colour] = codeForX(s);
      words[colour] = static_cast<uint16_t>((threatKindOfCode(codes[colour]) << 11) |
                                            maskForX(s, codes[colour]));
      values[colour] = 142;  // no stone yet: the value of a stone on an open line
    } else if (centre == own) {
      codes[colour] = isFive(rule_, view, centreRun(view)) ? FiveLine : Occupied;
      words[colour] = static_cast<uint16_t>(threatKindOfCode(codes[colour]) << 11);
      values[colour] = stoneValue(window, colour);
    } else {
      codes[colour] = Occupied;
      words[colour] = static_cast<uint16_t>(KindQuiet << 11);
      values[colour] = 0;
    }
  }
  return PatternEntry{static_cast<uint8_t>(codes[0])} |
         (PatternEntry{static_cast<uint8_t>(codes[1])} << 8) |
         (PatternEntry{static_cast<uint8_t>(values[0])} << 16) |
         (PatternEntry{static_cast<uint8_t>(values[1])} << 24) | (PatternEntry{words[0]} << 32) |
         (PatternEntry{words[1]} << 48);
}

namespace {

constexpr bool isLowCode(int code) {
  return code == NoPattern || code == Two || code == Overline;
}

// Whether a point's entry changes in a way the board must see: for an empty point a code change
// other than among 1, 2 and 5, or a new threat word of a threat; for a stone, any code change.
bool mustRefresh(PatternEntry before, PatternEntry after, bool stone) {
  for (int colour = 0; colour < 2; ++colour) {
    const int c0 = entryCode(before, colour);
    const int c1 = entryCode(after, colour);
    if (stone) {
      if (c0 != c1) return true;
      continue;
    }
    if (c0 != c1 && !(isLowCode(c0) && isLowCode(c1))) return true;
    if ((c0 > Overline || c1 > Overline) && entryThreat(before, colour) != entryThreat(after, colour))
      return true;
  }
  return false;
}

bool lowCodeChanges(PatternEntry before, PatternEntry after) {
  return entryCode(before, 0) != entryCode(after, 0) || entryCode(before, 1) != entryCode(after, 1);
}

}  // namespace

// A stone on the centre changes the windows of its neighbours, and those windows reach up to
// five points beyond this one. A neighbour is marked when its entry can change in a way that
// matters for some contents of the points beyond (a five that gains or loses an open end out
// there, for instance), so the board never keeps a stale threat whatever lies outside.
//   sig[v] bit k: a point whose own window is v changes when X lands on point k of v.
//   seen[t][known part of v]: some v with that known part changes when X lands on point 5 - t,
//   the centre of a window whose neighbour at offset t has the window v.
void PatternRules::buildRefreshMasks(const PatternEntry* entries, uint16_t* masks) const {
  std::vector<uint16_t> sig(WindowCount, 0);
  for (uint32_t v = 0; v < WindowCount; ++v) {
    const int centre = windowPoint(v, WindowCentre);
    if (centre == PointWall) continue;
    uint16_t bits = 0;
    for (int k = 0; k <= 10; ++k) {
      if (k == WindowCentre || windowPoint(v, k) != PointEmpty) continue;
      if (mustRefresh(entries[v], entries[setWindowPoint(v, k, PointX)], centre != PointEmpty))
        bits |= bit(k);
    }
    sig[v] = bits;
  }

  std::vector<uint8_t> seen[11];
  for (int t = -5; t <= 5; ++t) {
    if (t == 0) continue;
    const int known = 11 - (t < 0 ? -t : t);
    std::vector<uint8_t>& table = seen[t + 5];
    table.assign(size_t{1} << (2 * known), 0);
    const int k = WindowCentre - t;
    for (uint32_t v = 0; v < WindowCount; ++v) {
      if (!((sig[v] >> k) & 1)) continue;
      const uint32_t part = t > 0 ? (v & ((1u << (2 * known)) - 1)) : (v >> (2 * -t));
      table[part] = 1;
    }
  }

  std::fill(masks, masks + WindowCount, uint16_t{0});
  for (uint32_t i = 0; i < MemoSize; ++i) {
    const uint32_t w = memoWindow(i);
    // A lone stone can only move its neighbours among the low codes; it marks nothing, so the
    // first stones of a game cost no refresh at all.
    if (isLoneStone(w, 0)) continue;
    const uint32_t before = setWindowPoint(w, WindowCentre, PointEmpty);
    uint16_t mask = 0;
    for (int j = 0; j <= 10; ++j) {
      const int content = windowPoint(w, j);
      if (j == WindowCentre || content == PointWall) continue;
      const int t = j - WindowCentre;
      const int known = 11 - (t < 0 ? -t : t);
      const uint32_t part = t > 0 ? (before >> (2 * t)) : (before & ((1u << (2 * known)) - 1));
      if (seen[t + 5][part]) mask |= bit(j);
      // Changes among the low codes are followed inside the window (points beyond as walls).
      if (content == PointEmpty &&
          lowCodeChanges(entries[neighbourWindow(before, j)], entries[neighbourWindow(w, j)])) {
        mask |= bit(j);
      }
    }
    // The other stones of a five completed by this stone keep their entries, so that only the
    // completing stone carries the five.
    const Run r = centreRun(w);
    if (isFive(rule_, w, r)) {
      for (int p = r.first; p <= r.last; ++p) mask &= static_cast<uint16_t>(~bit(p));
    }
    masks[w] = mask;
    masks[swapWindowColours(w)] = mask;
  }
}

}  // namespace tarvin
