// tarvin-features: reads the positions tarvin-selfplay wrote and writes, for each, what the
// learned evaluation sees of it, as fixed-size binary rows for tools/tune/fit_pairs.py.
//
// Each game's G line carries its moves; the game is replayed and every P line before it is found
// by its key among the game's positions. A position met in more than one input file is written
// once.
//
// Row (little-endian, 1294 bytes), every count from the side to move's view:
//   uint64 key; int32 stm (1 when colour 1 is to move), score, result (2 / 1 / 0 for the side to
//   move), size, positional (the positional bonus of the last four stones, the side to move's
//   positive); int16 point pairs [11][11] (points by class for the side to move, class for the
//   other side); int16 line pairs [16][16] (a point's lines by the two sides' pattern codes);
//   int16 stone pairs [16][16] (the last four stones' lines by the codes their points had before
//   them, for the stone's colour and the other; the side to move's stones count +1, the others -1).
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "board/board.h"
#include "board/position_keys.h"

namespace tarvin {
namespace {

struct Row {
  uint64_t key;
  int32_t stm, score, result, size, positional;
  int16_t point[11][11];
  int16_t line[16][16];
  int16_t stone[16][16];
};

// What a stone found on its point when it was placed: per direction, the codes for its colour and
// for the other.
struct PlacedStone {
  Move move;
  uint8_t made[4], taken[4];
};

struct Pending {
  int stm, score, result;
};

void writeRow(std::FILE* out, const Row& r) {
  std::fwrite(&r.key, sizeof r.key, 1, out);
  const int32_t head[5] = {r.stm, r.score, r.result, r.size, r.positional};
  std::fwrite(head, sizeof head, 1, out);
  std::fwrite(r.point, sizeof r.point, 1, out);
  std::fwrite(r.line, sizeof r.line, 1, out);
  std::fwrite(r.stone, sizeof r.stone, 1, out);
}

// The learned evaluation's inputs of the position on the board, for the side to move.
void describe(const Board& b, const std::vector<PlacedStone>& moves, Row& r) {
  const int me = b.sideToMoveIndex(), other = 1 - me;
  std::memset(r.point, 0, sizeof r.point);
  std::memset(r.line, 0, sizeof r.line);
  std::memset(r.stone, 0, sizeof r.stone);
  for (int x = 0; x < static_cast<int>(b.width()); ++x)
    for (int y = 0; y < static_cast<int>(b.height()); ++y) {
      const int p = pointIndex(x, y);
      ++r.point[b.cellClass(p, me)][b.cellClass(p, other)];
      for (int d = 0; d < 4; ++d) {
        const PatternEntry e = b.pattern(p, d);
        ++r.line[entryCode(e, me) & 0xF][entryCode(e, other) & 0xF];
      }
    }
  r.positional = 0;
  const Move mine = contentOf(b.toMove());
  for (size_t k = 0; k < 4 && k < moves.size(); ++k) {
    const PlacedStone& s = moves[moves.size() - 1 - k];
    const int sign = moveContent(s.move) == mine ? 1 : -1;
    r.positional += sign * b.positionalBonus(movePoint(s.move));
    for (int d = 0; d < 4; ++d) r.stone[s.made[d]][s.taken[d]] = static_cast<int16_t>(r.stone[s.made[d]][s.taken[d]] + sign);
  }
}

int run(const std::vector<std::string>& inputs, const std::string& outPath) {
  preparePatternTables();
  std::FILE* out = std::fopen(outPath.c_str(), "wb");
  if (!out) {
    std::cerr << "cannot write " << outPath << '\n';
    return 1;
  }
  std::unordered_set<uint64_t> written;
  int64_t rows = 0, missing = 0;
  for (const std::string& path : inputs) {
    std::ifstream in(path);
    if (!in) {
      std::cerr << "cannot read " << path << '\n';
      return 1;
    }
    std::unordered_map<uint64_t, Pending> pending;
    for (std::string line; std::getline(in, line);) {
      std::istringstream words(line.substr(line.size() > 2 ? 2 : line.size()));
      if (line.starts_with("P ")) {
        std::string key;
        Pending p{};
        words >> key >> p.stm >> p.score >> p.result;
        pending[std::stoull(key, nullptr, 16)] = p;
        continue;
      }
      if (!line.starts_with("G ")) continue;
      int64_t index = 0;
      int size = 0, blackResult = 0;
      words >> index >> size >> blackResult;
      auto board = std::make_unique<Board>(size, size);
      std::vector<PlacedStone> moves;
      std::string move;
      auto visit = [&] {
        const Colour mover = board->toMove();
        const uint64_t key = board->key() ^ (mover == Colour::One ? 0 : nullMoveKey) ^
                             static_cast<uint64_t>(size);
        const auto found = pending.find(key);
        if (found == pending.end() || !written.insert(key).second) return;
        Row r{};
        r.key = key;
        r.stm = found->second.stm;
        r.score = found->second.score;
        r.result = found->second.result;
        r.size = size;
        describe(*board, moves, r);
        writeRow(out, r);
        ++rows;
        pending.erase(found);
      };
      while (words >> move) {
        visit();
        const size_t comma = move.find(',');
        const Move m = toMove(std::stoi(move.substr(0, comma)), std::stoi(move.substr(comma + 1)),
                              contentOf(board->toMove()));
        PlacedStone placed{m, {}, {}};
        const int side = board->sideToMoveIndex();
        for (int d = 0; d < 4; ++d) {
          const PatternEntry e = board->pattern(movePoint(m), d);
          placed.made[d] = static_cast<uint8_t>(entryCode(e, side) & 0xF);
          placed.taken[d] = static_cast<uint8_t>(entryCode(e, 1 - side) & 0xF);
        }
        board->makeMove(m);
        moves.push_back(placed);
      }
      visit();
      missing += static_cast<int64_t>(pending.size());
      pending.clear();
      if (index % 2000 == 0) std::fprintf(stderr, "%s: game %lld, %lld rows\n", path.c_str(),
                                          static_cast<long long>(index), static_cast<long long>(rows));
    }
  }
  std::fclose(out);
  std::fprintf(stderr, "%lld rows written, %lld positions not found in their games\n",
               static_cast<long long>(rows), static_cast<long long>(missing));
  return 0;
}

}  // namespace
}  // namespace tarvin

int main(int argc, char** argv) {
  std::vector<std::string> inputs;
  std::string out;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (word == "--out" && i + 1 < argc) out = argv[++i];
    else inputs.push_back(word);
  }
  if (out.empty() || inputs.empty()) {
    std::cerr << "usage: tarvin-features SELFPLAY_FILE... --out ROWS_FILE\n";
    return 1;
  }
  return tarvin::run(inputs, out);
}
