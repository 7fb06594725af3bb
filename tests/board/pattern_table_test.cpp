// The window tables and the cell-class table: known shapes, and properties that must
// hold for every window.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "board/pattern_rules.h"
#include "board/pattern_table.h"
#include "board/window_text.h"

namespace tarvin {
namespace {

uint32_t window(const char* text) {
  uint32_t w = 0;
  EXPECT_TRUE(parseWindowText(text, w)) << text;
  return w;
}

uint16_t points(std::initializer_list<int> list) {
  uint16_t mask = 0;
  for (int k : list) mask |= static_cast<uint16_t>(1u << k);
  return mask;
}

constexpr int Unchecked = -1;

class PatternTable : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePatternTables(); }
};

struct KnownWindow {
  const char* window;
  int codeX;
  int codeO;
  int threatX;  // colour-1 threat word
  int valueX = Unchecked;
  int valueO = Unchecked;
  int refresh = Unchecked;  // refresh mask
};

// Codes, threat words, values and refresh masks of shapes worked out by hand. Masks worth a note:
//   ......XXX..  open four: every point where an O stone spoils it, so also 3 and 10 (an O
//                there leaves the five beside it with one O end, and the empty far end of that
//                five becomes a second defence of the same point).
//   X..XX......  solid three with one open-four move: that move and its five-points only, not
//                the far ends 1 and 8.
//   ......X....  two: exactly the points where an O stone leaves no open three to grow.
//   refresh:     a neighbour is marked when its threat can change, or when its low code
//                changes inside the window; a lone stone marks nothing.
const KnownWindow KnownWindows[] = {
    {"...........", 1, 1, 0x2800, 142, 142, 0},
    {"......XXXX.", 13, 1, 0x0800, 142, 142, 0},
    {"OXXXX......", 13, 1, 0x0840},
    {"#XXXX.O....", 13, 1, 0x0800},  // a wall end is not an opponent end
    {"OXXXX.O....", 1, 1, 0x2800},   // the five would have both ends O
    {".XXXX.X....", 5, 1, 0x0000},   // overline inside points 1-9
    {"XXXXX......", 1, 1, 0x2800},   // the six reaches point 0: it may be longer
    {".XXX.......", 10, 1, 0x1010},
    {"OXXX.......", 10, 1, 0x1050},  // defence set {4, 6}
    {".XXX....XX.", 11, 1, 0x1010},  // four-and-three
    {"......XXX..", 12, 1, 0x1618},
    {"...XX.X....", 12, 1, 0x1186},
    {".X.XX..X...", 12, 1, 0x1145},
    {"O.XX.......", 3, 1, 0x1850},   // the four on point 4 has an O two points away
    {"......XX...", 9, 1, 0x1B18},   // solid open three
    {"X..XX......", 9, 1, 0x18C4},   // one open-four move left
    {".......XX..", 8, 1, 0x1E58},   // split open three, with the far ends
    {"........XX.", 3, 1, 0x18C0},   // closed three
    {".X.X....XX.", 4, 1, 0x1850},   // twin closed three
    {".#XX....XX.", 4, 1, 0x18D0},   // twin closed three with a far pair
    {"......X....", 2, 1, 0x2090},
    {".X.........", 1, 1, 0x2800},   // stones four apart make nothing
    {".....XXXXX.", 14, 0, 0x0000, 35, Unchecked, points({10})},
    {"....OXXXXXO", 0, 0, 0x2800},   // both ends O: not a five
    {"....#XXXXX#", 14, 0, 0x0000},  // walls do not block
    {"XXXX.X.XXXX", 0, 0, 0x2800, 0},
    {"....#X#....", 0, 0, 0x2800, 0},
    {"....XX.....", 0, 0, 0x2800, Unchecked, Unchecked, points({1, 2, 3, 6, 7, 8})},
    {"X....X....X", 0, 0, 0x2800, Unchecked, Unchecked, points({3, 4, 6, 7})},
    {".X...X.....", 0, 0, 0x2800, Unchecked, Unchecked, points({2, 3, 4, 6, 7, 8})},
    {".....OXXXX.", 0, 0, 0x2800, Unchecked, Unchecked, points({10})},
    {"XXXXXXXXXXX", 0, 0, 0x2800, Unchecked, Unchecked, 0x7DF},
    {".....X.....", 0, 0, 0x2800, 142, Unchecked, 0},  // a lone stone refreshes nothing
    {"...O.X.....", 0, 0, 0x2800, Unchecked, Unchecked, 0},
};

TEST_F(PatternTable, KnownWindows) {
  for (const KnownWindow& c : KnownWindows) {
    SCOPED_TRACE(c.window);
    const uint32_t w = window(c.window);
    const PatternEntry e = windowEntries[w];
    EXPECT_EQ(entryCode(e, 0), c.codeX);
    EXPECT_EQ(entryCode(e, 1), c.codeO);
    EXPECT_EQ(entryThreat(e, 0), c.threatX);
    if (c.valueX != Unchecked) {
      EXPECT_EQ(entryValue(e, 0), c.valueX);
    }
    if (c.valueO != Unchecked) {
      EXPECT_EQ(entryValue(e, 1), c.valueO);
    }
    if (c.refresh != Unchecked) {
      EXPECT_EQ(refreshMasks[w], c.refresh);
    }
  }
}

// Value of a stone X on the centre with one other point changed, by distance 1..5.
TEST_F(PatternTable, StoneValueByDistance) {
  struct Row {
    char content;
    int side;  // -1 before the centre, +1 after
    int values[5];
  };
  const Row rows[] = {
      {'X', -1, {99, 104, 109, 114, 119}}, {'X', 1, {99, 104, 109, 114, 119}},
      {'O', -1, {86, 102, 115, 128, 141}}, {'O', 1, {86, 99, 112, 125, 138}},
      {'#', -1, {26, 57, 85, 113, 141}},   {'#', 1, {26, 54, 82, 110, 138}},
  };
  for (const Row& row : rows) {
    for (int d = 1; d <= 5; ++d) {
      std::string text = ".....X.....";
      text[static_cast<size_t>(WindowCentre + row.side * d)] = row.content;
      SCOPED_TRACE(text);
      EXPECT_EQ(entryValue(windowEntries[window(text.c_str())], 0), row.values[d - 1]);
    }
  }
}

TEST_F(PatternTable, ClassTable) {
  struct Case {
    int codes[4];
    int cls;
  };
  const Case cases[] = {
      {{13, 12, 10, 9}, ClassFivePoint}, {{10, 8, 1, 1}, ClassFourThree},
      {{10, 3, 1, 1}, ClassFourPlus},    {{10, 1, 1, 1}, ClassFour},
      {{9, 8, 1, 1}, ClassThreeThree},   {{9, 3, 1, 1}, ClassThreePlus},
      {{9, 1, 1, 1}, ClassThree},        {{3, 1, 1, 1}, ClassNone},
      {{3, 3, 1, 1}, ClassThreePlus},    {{2, 2, 2, 2}, ClassNone},
      {{1, 13, 14, 0}, ClassFive},       {{12, 1, 1, 6}, ClassOdd},
      {{1, 1, 12, 1}, ClassFourFour},    {{10, 1, 11, 1}, ClassFourFour},
      {{11, 1, 1, 1}, ClassFourPlus},    {{1, 2, 10, 5}, ClassFourPlus},
      {{4, 1, 1, 0}, ClassThreePlus},    {{8, 1, 4, 1}, ClassThreePlus},
      {{5, 5, 5, 5}, ClassNone},         {{0, 0, 0, 0}, ClassNone},
  };
  for (const Case& c : cases) {
    const auto index = static_cast<uint32_t>(c.codes[0] | (c.codes[1] << 4) | (c.codes[2] << 8) | (c.codes[3] << 12));
    EXPECT_EQ(classTable[index], c.cls)
        << c.codes[0] << ' ' << c.codes[1] << ' ' << c.codes[2] << ' ' << c.codes[3];
    // The order of the directions does not matter.
    const uint32_t turned = (index >> 4) | ((index & 15) << 12);
    EXPECT_EQ(classTable[turned], c.cls);
  }
  EXPECT_EQ(classTable[0xF999], ClassNone);  // a digit 15 is no code
}

// --- Properties over every window, under every rule --------------------------------------------

// The tables of one rule in force for the test; the default rule's again after it.
class PatternTableByRule : public ::testing::TestWithParam<Rule> {
 protected:
  void SetUp() override { usePatternRule(GetParam()); }
  void TearDown() override { usePatternRule(Rule::Caro); }
};

std::string ruleWord(const ::testing::TestParamInfo<Rule>& info) {
  return std::string(namesOf(info.param).word);
}

INSTANTIATE_TEST_SUITE_P(EveryRule, PatternTableByRule,
                         ::testing::Values(Rule::Freestyle, Rule::Standard, Rule::Caro), ruleWord);

PatternEntry swapHalves(PatternEntry e) {
  const auto part = [&](int shift) { return (e >> shift) & 0xFF; };
  return part(8) | (part(0) << 8) | (part(24) << 16) | (part(16) << 24) |
         (((e >> 48) & 0xFFFF) << 32) | (((e >> 32) & 0xFFFF) << 48);
}

uint32_t mirror(uint32_t w) {
  uint32_t m = 0;
  for (int k = 0; k <= 10; ++k) m = setWindowPoint(m, 10 - k, windowPoint(w, k));
  return m;
}

uint16_t mirrorMask(uint16_t mask) {
  uint16_t m = 0;
  for (int k = 0; k <= 10; ++k) m |= static_cast<uint16_t>(((mask >> k) & 1) << (10 - k));
  return m;
}

TEST_P(PatternTableByRule, EveryEntryIsWellFormedAndColourSymmetric) {
  for (uint32_t w = 0; w < WindowCount; ++w) {
    const PatternEntry e = windowEntries[w];
    // Each pair of partner windows is compared once.
    const uint32_t swapped = swapWindowColours(w);
    if (swapped >= w) {
      ASSERT_EQ(windowEntries[swapped], swapHalves(e)) << windowText(w);
      ASSERT_EQ(refreshMasks[swapped], refreshMasks[w]) << windowText(w);
    }
    const int centre = windowPoint(w, WindowCentre);
    for (int colour = 0; colour < 2; ++colour) {
      const int code = entryCode(e, colour);
      const uint16_t word = entryThreat(e, colour);
      const uint16_t mask = defenceMaskOf(word);
      ASSERT_EQ(threatKindOf(word), threatKindOfCode(code)) << windowText(w);
      ASSERT_EQ(word >> 14, 0) << windowText(w);
      ASSERT_EQ(mask & (1u << WindowCentre), 0u) << windowText(w);
      if (threatKindOf(word) == KindOver || threatKindOf(word) == KindQuiet) {
        ASSERT_EQ(mask, 0) << windowText(w);
      }
      ASSERT_LE(entryValue(e, colour), 142);
      if (centre == PointEmpty) {
        ASSERT_TRUE(code >= NoPattern && code <= FivePoint && code != 6 && code != 7)
            << windowText(w);
      } else {
        ASSERT_TRUE(code == Occupied || (code == FiveLine && centre == colour + 1))
            << windowText(w);
      }
    }
    // The line has no direction: a mirrored window has mirrored codes, masks and refreshes
    // (only the value bytes lean to one side).
    const uint32_t mirrored = mirror(w);
    if (mirrored >= w) {
      const PatternEntry m = windowEntries[mirrored];
      for (int colour = 0; colour < 2; ++colour) {
        ASSERT_EQ(entryCode(m, colour), entryCode(e, colour)) << windowText(w);
        const uint16_t word = entryThreat(e, colour);
        ASSERT_EQ(entryThreat(m, colour), (word & ~0x7FF) | mirrorMask(word & 0x7FF))
            << windowText(w);
      }
      ASSERT_EQ(refreshMasks[mirrored], mirrorMask(refreshMasks[w])) << windowText(w);
    }
    // A five-point is exactly a point where the stone stands in a five.
    if (centre == PointEmpty) {
      ASSERT_EQ(entryCode(e, 0) == FivePoint,
                entryCode(windowEntries[setWindowPoint(w, WindowCentre, PointX)], 0) == FiveLine)
          << windowText(w);
    }
    const uint16_t refresh = refreshMasks[w];
    if (centre != PointX && centre != PointO) {
      ASSERT_EQ(refresh, 0) << windowText(w);
    }
    ASSERT_EQ(refresh & ~0x7DFu, 0u) << windowText(w);
  }
}

// Defence masks of an empty centre for colour 1 (colour 2 follows by symmetry), against the
// points where an O stone lowers the code:
//   five (13): exactly those points;  two (2): at least those points;
//   threes and open four (3, 4, 8, 9, 12): only those points; an open four keeps all its
//   five-points, a twin closed three both neighbours of the centre;
//   fours (10, 11): every five-point.
TEST_P(PatternTableByRule, DefenceMasksStayWithinLoweringPoints) {
  for (uint32_t w = 0; w < WindowCount; ++w) {
    if (windowPoint(w, WindowCentre) != PointEmpty) continue;
    const PatternEntry e = windowEntries[w];
    const int code = entryCode(e, 0);
    if (code == NoPattern || code == Overline) continue;
    const int rank = codeRank(code);
    uint16_t lowering = 0;
    uint16_t fivePoints = 0;
    for (int j = 0; j <= 10; ++j) {
      if (j == WindowCentre || windowPoint(w, j) != PointEmpty) continue;
      if (codeRank(entryCode(windowEntries[setWindowPoint(w, j, PointO)], 0)) < rank)
        lowering |= static_cast<uint16_t>(1u << j);
      if (entryCode(windowEntries[setWindowPoint(w, j, PointX)], 0) == FivePoint)
        fivePoints |= static_cast<uint16_t>(1u << j);
    }
    const uint16_t mask = defenceMaskOf(entryThreat(e, 0));
    switch (code) {
      case FivePoint:
        ASSERT_EQ(mask, lowering) << windowText(w);
        break;
      case Two:
        ASSERT_EQ(mask & lowering, lowering) << windowText(w);
        break;
      case OpenFour:
        ASSERT_EQ(mask & fivePoints, fivePoints) << windowText(w);
        [[fallthrough]];
      case SplitThree:
      case SolidThree:
        ASSERT_NE(mask, 0) << windowText(w);  // one O stone can always stop an open shape
        [[fallthrough]];
      case ClosedThree:  // ..X.X..X... has four-moves on both sides: no single point stops it
        ASSERT_EQ(mask & ~lowering, 0) << windowText(w);
        break;
      case TwinClosedThree:
        ASSERT_EQ(mask & ~lowering, 0) << windowText(w);
        ASSERT_EQ(mask & 0x50, 0x50) << windowText(w);
        break;
      case Four:
      case FourAndThree:
        ASSERT_EQ(mask & fivePoints, fivePoints) << windowText(w);
        break;
    }
  }
}

bool isLowCode(int code) { return code == NoPattern || code == Two || code == Overline; }

// Refresh masks, judged on each point's own window with the points beyond the 11 taken as walls:
//   (a) an empty point whose code changes (other than among 1, 2 and 5), or whose threat word
//       changes while it holds a threat, is marked;
//   (b) a stone with no other stone of its colour and at most one opponent stone marks nothing;
//   (c) a stone whose five turns into an overline, or an opponent five that this stone kills,
//       is marked;
//   (d) the other stones of a five this stone completes are not marked.
TEST_P(PatternTableByRule, RefreshMasksFollowEveryChangeThatMatters) {
  for (uint32_t w = 0; w < WindowCount; ++w) {
    // Stones of colour 2 follow by the colour symmetry checked above.
    const int centre = windowPoint(w, WindowCentre);
    if (centre != PointX) continue;
    const uint16_t mask = refreshMasks[w];
    const int colour = 0;
    if (isLoneStone(w, colour)) {
      ASSERT_EQ(mask, 0) << windowText(w);
      continue;
    }
    const uint32_t before = setWindowPoint(w, WindowCentre, PointEmpty);
    const bool completesFive = entryCode(windowEntries[w], colour) == FiveLine;
    for (int j = 0; j <= 10; ++j) {
      const int content = windowPoint(w, j);
      if (j == WindowCentre || content == PointWall) continue;
      const PatternEntry e0 = windowEntries[neighbourWindow(before, j)];
      const PatternEntry e1 = windowEntries[neighbourWindow(w, j)];
      const bool marked = (mask >> j) & 1;
      bool required = false;
      for (int c = 0; c < 2; ++c) {
        const int c0 = entryCode(e0, c);
        const int c1 = entryCode(e1, c);
        if (content == PointEmpty) {
          required |= c0 != c1 && !(isLowCode(c0) && isLowCode(c1));
          required |= (c0 > Overline || c1 > Overline) && entryThreat(e0, c) != entryThreat(e1, c);
        } else {
          required |= c0 != c1;
        }
      }
      const bool inCompletedFive = content == centre && completesFive &&
                                   entryCode(e1, colour) == FiveLine;
      if (inCompletedFive) {
        ASSERT_FALSE(marked) << windowText(w) << " point " << j;
      } else if (required) {
        ASSERT_TRUE(marked) << windowText(w) << " point " << j;
      }
    }
  }
}

// --- What counts as a five, rule by rule ---------------------------------------------------------

// The test's own judge of a five: the block of X stones through the centre (inside the window)
// counted and its two ends looked at, the rules read straight from their words.
struct RunThroughCentre {
  int first = WindowCentre;
  int last = WindowCentre;
  int length() const { return last - first + 1; }
};

RunThroughCentre runThroughCentre(uint32_t w) {
  RunThroughCentre r;
  while (r.first > 0 && windowPoint(w, r.first - 1) == PointX) --r.first;
  while (r.last < 10 && windowPoint(w, r.last + 1) == PointX) ++r.last;
  return r;
}

bool judgedFive(Rule rule, uint32_t w) {
  const RunThroughCentre r = runThroughCentre(w);
  switch (rule) {
    case Rule::Freestyle: return r.length() >= 5;
    case Rule::Standard: return r.length() == 5;
    case Rule::Caro:
      return r.length() == 5 &&
             !(windowPoint(w, r.first - 1) == PointO && windowPoint(w, r.last + 1) == PointO);
  }
  return false;
}

// Every window against the judge: a five-point exactly where X on the centre makes a five, a five
// on the board exactly where the centre stone stands in one, an overline only where six or more
// do not win and the whole run is seen, and a four exactly where one more stone makes a five.
TEST_P(PatternTableByRule, FivesAndFoursAgreeWithTheJudge) {
  const Rule rule = GetParam();
  for (uint32_t w = 0; w < WindowCount; ++w) {
    const int centre = windowPoint(w, WindowCentre);
    if (centre == PointX) {
      ASSERT_EQ(entryCode(windowEntries[w], 0) == FiveLine, judgedFive(rule, w)) << windowText(w);
      continue;
    }
    if (centre != PointEmpty) continue;
    const uint32_t s = setWindowPoint(w, WindowCentre, PointX);
    const int code = entryCode(windowEntries[w], 0);
    const bool five = judgedFive(rule, s);
    const RunThroughCentre r = runThroughCentre(s);
    ASSERT_EQ(code == FivePoint, five) << windowText(w);
    ASSERT_EQ(code == Overline,
              rule != Rule::Freestyle && r.length() >= 6 && r.first >= 1 && r.last <= 9)
        << windowText(w);
    bool fivePoint = false;
    for (int j = 1; j <= 9 && !fivePoint; ++j) {
      if (j != WindowCentre && windowPoint(s, j) == PointEmpty)
        fivePoint = judgedFive(rule, setWindowPoint(s, j, PointX));
    }
    const bool four = !five && r.length() <= 5 && fivePoint;
    ASSERT_EQ(code == Four || code == FourAndThree || code == OpenFour, four) << windowText(w);
  }
}

// The shapes where the rules part: an overline wins in freestyle only, a five with both ends O
// wins in freestyle and standard only, and only Caro gives a five-point with one O end a second
// defence at its far end.
TEST(PatternTableRules, WindowsWhereTheRulesDiffer) {
  struct Outcome {
    int code;
    int threat;
  };
  struct Case {
    const char* window;
    Outcome freestyle, standard, caro;
  };
  const Case cases[] = {
      {".XXXX.X....", {13, 0x0800}, {5, 0x0000}, {5, 0x0000}},    // six inside the window
      {"XXXXX......", {13, 0x0800}, {1, 0x2800}, {1, 0x2800}},    // six reaching its edge
      {"OXXXX.O....", {13, 0x0800}, {13, 0x0800}, {1, 0x2800}},   // both ends O
      {"OXXXX......", {13, 0x0800}, {13, 0x0800}, {13, 0x0840}},  // one end O
      {"OXXX.......", {10, 0x1010}, {10, 0x1010}, {10, 0x1050}},
      {".XXX..X....", {10, 0x1010}, {Unchecked, 0}, {Unchecked, 0}},  // the four only in freestyle
      {"....OXXXXXO", {14, 0x0000}, {14, 0x0000}, {0, 0x2800}},   // centre X: a five, both ends O
      {"....XXXXXX.", {14, 0x0000}, {0, 0x2800}, {0, 0x2800}},    // centre X: six on the board
      {".....XXXXX.", {14, 0x0000}, {14, 0x0000}, {14, 0x0000}},
  };
  for (Rule rule : {Rule::Freestyle, Rule::Standard, Rule::Caro}) {
    usePatternRule(rule);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(namesOf(rule).word) + " " + c.window);
      const Outcome expected = rule == Rule::Freestyle  ? c.freestyle
                               : rule == Rule::Standard ? c.standard
                                                        : c.caro;
      const PatternEntry e = windowEntries[window(c.window)];
      if (expected.code == Unchecked) {
        EXPECT_LT(codeRank(entryCode(e, 0)), codeRank(Four));
        continue;
      }
      EXPECT_EQ(entryCode(e, 0), expected.code);
      EXPECT_EQ(entryThreat(e, 0), expected.threat);
      // The same shape in the other colour.
      const PatternEntry swapped = windowEntries[swapWindowColours(window(c.window))];
      EXPECT_EQ(entryCode(swapped, 1), expected.code);
    }
  }
  usePatternRule(Rule::Caro);
}

}  // namespace
}  // namespace tarvin
