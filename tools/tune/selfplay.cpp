// tarvin-selfplay: plays fast games of the engine against itself from the balanced openings and
// writes the quiet positions met on the way, each with the search's score and the game's result
// (with --threats 1 also the positions whose side to move has a threat to answer, which the
// network's search meets most), for fitting the learned evaluation (tools/tune/fit_texel.py) and
// training the network (tools/tune/train_network.py).
//
// Output, one file, appended game by game so that a stopped run resumes where it ended:
//   P lines, one per new quiet position of a game, then the game's G line:
//   P key stm score result size c1[8] c2[8] lastPos[8] lastValue[8] pos value moves
//     key the position's key in hexadecimal (stones, side to move, size); stm 1 when colour 1 (black, the first mover) is to move, else 0; score the search's score
//     for the side to move; result 2 / 1 / 0 when the side to move won / drew / lost; c1 and c2
//     the counts of cell classes 2..9 of colour 1 and colour 2; lastPos and lastValue the
//     positional bonus and the value-byte sum of the last eight stones, newest first, counted for
//     colour 1 (a colour-2 stone negative); pos and value the same over every stone; moves the
//     number of the game's moves played before the position, so that the first `moves` moves of
//     its G line rebuild it (the network's training reads the stones from there).
//   G index size result moves...   result 2 / 1 / 0 for black; moves as x,y in order.
// Only P lines followed by their G line count: a run cut short drops the unfinished game.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/board.h"
#include "board/rules.h"
#include "search/score.h"
#include "engine/engine.h"

namespace tarvin {
namespace {

struct Options {
  std::string out = "selfplay.txt";
  std::string openings15 = "tools/openings/caro15.txt";
  std::string openings20 = "tools/openings/caro20.txt";
  int64_t games = 1000;
  uint64_t nodes = 2000;   // per move, varied by up to a third either way
  int quietLimit = 3000;   // larger scores are all but decided: not a quiet position
  uint64_t seed = 1;
  int64_t first = 0;       // the first game's number: several runs can share out one set of games
  bool threats = false;    // keep positions with a threat to answer too (the network's data)
};

using Opening = std::vector<std::pair<int, int>>;

std::vector<Opening> readOpenings(const std::string& path) {
  std::vector<Opening> openings;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    for (char& c : line)
      if (c == ',') c = ' ';
    std::istringstream words(line);
    Opening opening;
    for (int dx, dy; words >> dx >> dy;) opening.emplace_back(dx, dy);
    if (!opening.empty()) openings.push_back(opening);
  }
  return openings;
}

// The figures of one stone as the positional sum counts it, for colour 1.
struct StoneValue {
  int32_t positional;
  int32_t value;
};

struct QuietPosition {
  uint64_t key;
  int stm;    // 1 when colour 1 is to move
  int score;  // for the side to move
  std::string features;
  size_t moves;  // the game's moves played before it
};

std::string featureText(const Board& b, const std::vector<StoneValue>& stones) {
  std::ostringstream text;
  for (Colour c : {Colour::One, Colour::Two})
    for (int k = ClassThreePlus; k <= ClassFivePoint; ++k) text << ' ' << b.classCount(c, k);
  for (int field = 0; field < 2; ++field)
    for (size_t k = 0; k < 8; ++k) {
      const bool there = k < stones.size();
      const StoneValue& s = there ? stones[stones.size() - 1 - k] : StoneValue{0, 0};
      text << ' ' << (field == 0 ? s.positional : s.value);
    }
  const int32_t value = b.valueSum();
  text << ' ' << b.evalSum() - 7 * value << ' ' << value;
  return text.str();
}

// Keeps the finished games of an earlier run (P lines up to the last G line), gathers the keys
// of their positions and returns the number of games.
int64_t resume(const std::string& path, std::unordered_set<uint64_t>& seen) {
  std::ifstream in(path);
  if (!in) return 0;
  std::vector<std::string> kept, pending;
  int64_t games = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("P ")) {
      pending.push_back(line);
    } else if (line.starts_with("G ")) {
      for (std::string& p : pending) kept.push_back(std::move(p));
      pending.clear();
      kept.push_back(line);
      ++games;
    }
  }
  in.close();
  std::ofstream out(path, std::ios::trunc);
  for (const std::string& line : kept) {
    out << line << '\n';
    if (line.starts_with("P ")) seen.insert(std::stoull(line.substr(2), nullptr, 16));
  }
  return games;
}

}  // namespace

int runSelfPlay(const Options& options) {
  preparePatternTables();
  Engine engine;
  engine.setThreadCount(1);
  engine.resizeTable(uint64_t{16} << 20);

  const std::vector<Opening> openings[2] = {readOpenings(options.openings15),
                                            readOpenings(options.openings20)};
  if (openings[0].empty() || openings[1].empty()) {
    std::cerr << "no openings read\n";
    return 1;
  }
  // Positions met before, by key (stones, side to move and board size).
  std::unordered_set<uint64_t> seen;
  int64_t done = options.first + resume(options.out, seen);
  std::ofstream out(options.out, std::ios::app);
  int64_t positions = 0;
  const auto start = std::chrono::steady_clock::now();
  const int64_t startGames = done;

  for (; done < options.games; ++done) {
    // Even games on 15 x 15, odd ones on 20 x 20; each opening of a size in turn.
    const int sizeIndex = static_cast<int>(done % 2);
    const int size = sizeIndex == 0 ? 15 : 20;
    const std::vector<Opening>& list = openings[sizeIndex];
    const Opening& opening = list[static_cast<size_t>(done / 2) % list.size()];
    std::mt19937_64 random(options.seed * 1'000'003 + static_cast<uint64_t>(done));

    auto board = std::make_unique<Board>(size, size);
    std::vector<StoneValue> stones;
    std::vector<Move> moves;
    auto play = [&](Move m) {
      const int32_t sum = board->evalSum(), value = board->valueSum();
      board->makeMove(m);
      const int32_t v = board->valueSum() - value;
      stones.push_back({board->evalSum() - sum - 7 * v, v});
      moves.push_back(m);
    };
    const int centre = size / 2;
    for (const auto& [dx, dy] : opening) play(Move::at(centre + dx, centre + dy, contentOf(board->toMove())));

    engine.clearTable();
    engine.resetScoreTrend();

    std::vector<QuietPosition> quiet;
    int blackResult = 1;  // a draw unless someone wins
    while (board->moveCount() < static_cast<uint64_t>(size * size)) {
      const Colour mover = board->toMove();
      SearchLimits limits;
      const uint64_t spread = options.nodes / 3;
      limits.nodes = options.nodes - spread + random() % (2 * spread + 1);
      limits.boardCells = size * size;
      limits.startTime = nowMs();
      const bool calm = (options.threats || !mustDefend(*board)) && forcedResult(*board) == 0;
      engine.startSearch(*board, limits, nullptr, false);
      const SearchOutcome outcome = engine.lastSearch();
      const int score = outcome.score;
      const Move best = outcome.move;
      if (score >= ScoreWinThreshold || score <= -ScoreWinThreshold) {
        // The search has seen the end: the game is scored as it will go.
        const bool moverWins = score > 0;
        blackResult = (mover == board->firstMover()) == moverWins ? 2 : 0;
        break;
      }
      if (calm && score > -options.quietLimit && score < options.quietLimit)
        quiet.push_back({board->key() ^ (mover == Colour::One ? 0 : nullMoveKey) ^
                           static_cast<uint64_t>(size),
                         mover == Colour::One ? 1 : 0, score, featureText(*board, stones),
                         moves.size()});
      if (!best) break;
      play(Move::at(best.x(), best.y(), contentOf(mover)));
      if (board->classCount(mover, ClassFive) > 0) {
        blackResult = mover == board->firstMover() ? 2 : 0;
        break;
      }
    }

    std::ostringstream block;
    for (const QuietPosition& q : quiet) {
      const bool blackToMove = (q.stm == 1) == (board->firstMover() == Colour::One);
      const int result = blackToMove ? blackResult : 2 - blackResult;
      if (!seen.insert(q.key).second) continue;
      block << "P " << std::hex << q.key << std::dec << ' ' << q.stm << ' ' << q.score << ' '
            << result << ' ' << size << q.features << ' ' << q.moves << '\n';
      ++positions;
    }
    block << "G " << done << ' ' << size << ' ' << blackResult;
    for (Move m : moves) block << ' ' << m.x() << ',' << m.y();
    block << '\n';
    out << block.str() << std::flush;

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const int64_t played = done + 1 - startGames;
    if (played % 20 == 0 || done + 1 == options.games) {
      const double left = seconds / static_cast<double>(played) *
                          static_cast<double>(options.games - done - 1);
      std::fprintf(stderr, "games %lld/%lld  new positions %lld  %.0f s  about %.0f s left\n",
                   static_cast<long long>(done + 1), static_cast<long long>(options.games),
                   static_cast<long long>(positions), seconds, left);
    }
  }
  return 0;
}

}  // namespace tarvin

int main(int argc, char** argv) {
  tarvin::Options options;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--out") options.out = value;
    else if (key == "--games") options.games = std::stoll(value);
    else if (key == "--nodes") options.nodes = std::stoull(value);
    else if (key == "--openings15") options.openings15 = value;
    else if (key == "--openings20") options.openings20 = value;
    else if (key == "--seed") options.seed = std::stoull(value);
    else if (key == "--first") options.first = std::stoll(value);
    else if (key == "--threats") options.threats = value == "1";
    else {
      std::cerr << "usage: tarvin-selfplay [--out FILE] [--games N] [--nodes N] [--seed N]"
                   " [--openings15 FILE] [--openings20 FILE] [--first N] [--threats 1]\n";
      return 1;
    }
  }
  return tarvin::runSelfPlay(options);
}
