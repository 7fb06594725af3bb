// The network evaluation: its pattern classes, its weight file, sums brought up to date through a
// search's moves, take-backs, passes and pushed moves equal to sums computed afresh, and the
// vector code equal to the plain loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/pattern_rules.h"
#include "eval/evaluator.h"

namespace tarvin {
namespace {

// How far the engine's integer value may lie from the trained model's, in score units: the
// rounding of the weights and the floor of each integer step (export_network.py prints the error
// on held-out positions).
constexpr double NetworkReferenceTolerance = 16;

class NetworkEvaluation : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { preparePatternTables(); }
};

// The window of a line given as text, point 0 first: '.' empty, 'x' colour 1, 'o' colour 2,
// '#' wall.
uint32_t windowOf(const std::string& text) {
  uint32_t w = 0;
  for (int k = 0; k < 11; ++k)
    w = setWindowPoint(w, k, std::string(".xo#").find(text[static_cast<size_t>(k)]) & 3);
  return w;
}

std::string reversed(std::string text) { return {text.rbegin(), text.rend()}; }

TEST_F(NetworkEvaluation, PatternClassesFoldEachLineWithItsReversal) {
  const PatternClassTables& t = patternClassTables();
  std::set<int> classes;
  for (int raw = 0; raw < RawPatternCount; ++raw) {
    classes.insert(t.classOf[raw]);
    ASSERT_EQ(t.classOf[raw], t.classOf[reversedRawPattern(raw)]) << raw;
  }
  EXPECT_EQ(static_cast<int>(classes.size()), PatternClassCount);
  EXPECT_EQ(*classes.rbegin(), PatternClassCount - 1);

  struct Case {
    std::string window;  // 11 points; the outermost two lie beyond the pattern
    std::string same;    // a window of the same class (or "" for none to compare)
    std::string other;   // a window of another class (or "")
  };
  const Case cases[] = {
      // An empty point in an empty neighbourhood is class 0 in both views; what lies five
      // points away does not count.
      {"...........", "x.........o", ".....x....."},
      // Read either way, the same line.
      {"..xx.x..o..", reversed("..xx.x..o.."), "..xx.x..x.."},
      // The other colour and the edge block alike.
      {".#..xx.o...", ".o..xx.#...", "....xx.o..."},
      // Own and other centre stones differ.
      {"....xxx....", "", "....xox...."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window);
    const int view1 = t.classOfWindow(windowOf(c.window), 0);
    if (!c.same.empty()) {
      EXPECT_EQ(t.classOfWindow(windowOf(c.same), 0), view1);
    }
    if (!c.other.empty()) {
      EXPECT_NE(t.classOfWindow(windowOf(c.other), 0), view1);
    }
    // Colour 2's view of the colour-swapped window is colour 1's view of the window.
    EXPECT_EQ(t.classOfWindow(swapWindowColours(windowOf(c.window)), 1), view1);
  }
  EXPECT_EQ(t.classOfWindow(windowOf("x.........o"), 0), 0);
}

TEST_F(NetworkEvaluation, WeightFileReadsOnlyInItsOwnShape) {
  std::ifstream in(TARVIN_NETWORK_FILE, std::ios::binary);
  ASSERT_TRUE(in) << TARVIN_NETWORK_FILE;
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  ASSERT_EQ(bytes.size(), NetworkFileSize);
  auto weights = std::make_unique<NetworkWeights>();
  ASSERT_TRUE(readNetworkWeights(bytes, *weights));
  // The program's own copy is the committed file.
  EXPECT_EQ(std::memcmp(weights.get(), &builtInNetworkWeights(), sizeof(NetworkWeights)), 0);
  for (int f = 0; f < NetworkFeatures; ++f) EXPECT_EQ(weights->codebook[0][f], 0);

  struct Broken {
    const char* what;
    size_t offset;  // byte changed, or the new size when `cut`
    bool cut;
  };
  const Broken broken[] = {{"magic", 0, false},       {"version", 4, false},
                           {"features", 8, false},    {"classes", 16, false},
                           {"one byte short", NetworkFileSize - 1, true}};
  for (const Broken& b : broken) {
    SCOPED_TRACE(b.what);
    std::vector<unsigned char> copy = bytes;
    if (b.cut) copy.resize(b.offset);
    else copy[b.offset] ^= 0x40;
    auto untouched = std::make_unique<NetworkWeights>();
    EXPECT_FALSE(readNetworkWeights(copy, *untouched));
    EXPECT_EQ(untouched->outputBias, 0);
  }
}

TEST_F(NetworkEvaluation, VectorCodeEqualsPlainLoops) {
  std::mt19937 rng(3);
  auto lane = [&](int low, int high) {
    return static_cast<int16_t>(low + static_cast<int>(rng() % static_cast<unsigned>(high - low + 1)));
  };
  for (int round = 0; round < 200; ++round) {
    alignas(64) int16_t a[2 * NetworkFeatures], b[2 * NetworkFeatures];
    for (int i = 0; i < 2 * NetworkFeatures; ++i) {
      a[i] = lane(-8000, 8000);
      b[i] = lane(-3000, 3000);
    }
    EXPECT_EQ(SimdKernels::dot(a, b), PlainKernels::dot(a, b));
    alignas(64) int16_t sumS[NetworkFeatures], sumP[NetworkFeatures];
    std::memcpy(sumS, b, sizeof sumS);
    std::memcpy(sumP, b, sizeof sumP);
    SimdKernels::add(sumS, a);
    PlainKernels::add(sumP, a);
    EXPECT_EQ(std::memcmp(sumS, sumP, sizeof sumS), 0);
    SimdKernels::replace(sumS, b, a + NetworkFeatures);
    PlainKernels::replace(sumP, b, a + NetworkFeatures);
    EXPECT_EQ(std::memcmp(sumS, sumP, sizeof sumS), 0);
    alignas(64) int16_t changeS[NetworkFeatures] = {}, changeP[NetworkFeatures] = {};
    SimdKernels::replaceCounting(sumS, a, b + NetworkFeatures, changeS);
    PlainKernels::replaceCounting(sumP, a, b + NetworkFeatures, changeP);
    EXPECT_EQ(std::memcmp(sumS, sumP, sizeof sumS), 0);
    EXPECT_EQ(std::memcmp(changeS, changeP, sizeof changeS), 0);
    alignas(64) int32_t totalS[NetworkFeatures] = {}, totalP[NetworkFeatures] = {};
    SimdKernels::addClipped(totalS, a);
    PlainKernels::addClipped(totalP, a);
    SimdKernels::addWidened(totalS, b);
    PlainKernels::addWidened(totalP, b);
    EXPECT_EQ(std::memcmp(totalS, totalP, sizeof totalS), 0);
  }
}

// A search's walk over random positions: moves pushed and then applied or taken back unapplied,
// passes, take-backs, and a value asked after most steps. The sums kept from ply to ply, with
// the vector code, must give the value of the same position set up afresh with plain loops.
TEST_F(NetworkEvaluation, SumsKeptThroughASearchEqualSumsComputedAfresh) {
  std::mt19937 rng(11);  // 32-bit draws
  for (int size : {7, 15, 20}) {
    SCOPED_TRACE(size);
    auto b = std::make_unique<Board>(size, size);
    // A few stones before the root, as a game gives them.
    for (int i = 0; i < 4; ++i) {
      const Move m = Move::at(size / 2 + i % 2, size / 2 + i / 2, contentOf(b->toMove()));
      b->makeMove(m);
    }
    EvaluatorState kept, fresh;
    NetworkEvaluator::setUp(kept, *b);
    enum class Step { Stone, Pass };
    std::vector<std::pair<Step, Move>> path;
    for (int step = 0; step < 1500; ++step) {
      const auto roll = rng() % 10;
      if (!path.empty() && (roll < 3 || path.size() > 30)) {
        const auto [kind, m] = path.back();
        path.pop_back();
        if (kind == Step::Pass) b->popNullMove();
        else b->undoMove(m);
      } else if (roll == 3 && (path.empty() || path.back().first != Step::Pass)) {
        b->pushNullMove();
        path.push_back({Step::Pass, Move{}});
      } else {
        const Move m = Move::at(static_cast<int>(rng() % static_cast<unsigned>(size)),
                                static_cast<int>(rng() % static_cast<unsigned>(size)),
                                contentOf(b->toMove()));
        if (!b->isEmpty(m.point())) continue;
        b->pushMove(m);
        // Some pushed moves are valued before they are placed, as a table cut-off leaves them.
        if (rng() % 4 == 0) NetworkEvaluator::evaluate(kept, *b);
        b->applyPendingMove();
        path.push_back({Step::Stone, m});
      }
      if (rng() % 5 == 0) continue;  // not every node asks for a value
      PlainNetworkEvaluator::setUp(fresh, *b);
      ASSERT_EQ(NetworkEvaluator::evaluate(kept, *b), PlainNetworkEvaluator::evaluate(fresh, *b))
          << "step " << step;
      ASSERT_EQ(std::memcmp(kept.network->plies[b->plyDepth()].sums,
                            fresh.network->plies[b->plyDepth()].sums,
                            sizeof(NetworkAccumulator::sums)),
                0)
          << "step " << step;
    }
  }
}

// The value follows the side to move: the same stones valued for either side to move give the
// classical value of the weights the network was trained over plus the head's value of the two
// views' sums in either order.
TEST_F(NetworkEvaluation, ValueIsTheClassicalBasePlusTheHeadsOfTheSideToMovesSumsFirst) {
  auto b = std::make_unique<Board>(15, 15);
  for (const auto& [x, y] : {std::pair{7, 7}, {8, 8}, {7, 8}, {9, 9}, {6, 6}})
    b->makeMove(Move::at(x, y, contentOf(b->toMove())));
  NetworkAccumulator sums;
  computeNetworkSums<PlainKernels>(*b, sums);
  for (Colour toMove : {Colour::One, Colour::Two}) {
    b->setToMove(toMove);
    const int mover = colourIndex(toMove);
    EXPECT_EQ(evaluate(*b, EvaluationKind::Network),
              classicalValue<NetworkBaseWeights>(*b) +
                  networkHeadValue<PlainKernels>(sums.sums[mover], sums.sums[mover ^ 1]));
  }
}

// Held-out positions with the network's values the training scripts gave them: the trained
// model's, in floating point, and the integer one the engine must compute exactly (tools/tune/
// export_network.py writes the file with the weights). The engine's value stays within a few
// score units of the model it was trained as.
TEST_F(NetworkEvaluation, ValuesAreTheExportedOnesAndNearTheTrainedModel) {
  std::ifstream in(TARVIN_NETWORK_REFERENCE);
  ASSERT_TRUE(in) << TARVIN_NETWORK_REFERENCE;
  int positions = 0;
  double worst = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    int width = 0, height = 0, integerValue = 0;
    double floatValue = 0;
    ASSERT_TRUE(words >> width >> height >> floatValue >> integerValue) << line;
    auto b = std::make_unique<Board>(width, height);
    for (std::string move; words >> move;) {
      const size_t comma = move.find(',');
      ASSERT_NE(comma, std::string::npos) << line;
      b->makeMove(Move::at(std::stoi(move.substr(0, comma)), std::stoi(move.substr(comma + 1)),
                           contentOf(b->toMove())));
    }
    NetworkAccumulator sums;
    computeNetworkSums<SimdKernels>(*b, sums);
    const int mover = colourIndex(b->toMove());
    EXPECT_EQ(networkHeadValue<SimdKernels>(sums.sums[mover], sums.sums[mover ^ 1]), integerValue)
        << line;
    worst = std::max(worst, std::abs(integerValue - floatValue));
    ++positions;
  }
  EXPECT_GE(positions, 50);
  EXPECT_LE(worst, NetworkReferenceTolerance);
}

}  // namespace
}  // namespace tarvin
