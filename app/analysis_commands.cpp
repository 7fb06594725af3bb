// The analysis extensions: blocked points, best-lines count, stop, information and the table.
#include "app/analysis_commands.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "app/game_controller.h"
#include "app/output.h"
#include "app/point_text.h"
#include "board/board.h"
#include "board/threat_entry.h"
#include "engine/engine.h"

namespace tarvin {

namespace {

// Shared by YXBLOCK and YXBLOCKUNDO, so a bad line after either one is answered with this same
// text.
constexpr std::string_view BlockError = "ERROR x,y or DONE expected after YXBLOCK";

}  // namespace

// Points are handed on as they are read, not collected first, so those before a malformed line
// have already taken effect when false is returned. Input that ends without DONE counts as a
// complete list.
bool readPointLines(GameController& controller, const std::function<void(int x, int y)>& onPoint,
                    std::string_view errorText) {
  while (std::optional<std::string> line = nextLine(controller)) {
    if (line->find("DONE") != std::string::npos) return true;
    const std::vector<int64_t> numbers = splitNumbers(*line, ",");
    if (numbers.size() != 2) {
      reply(errorText);
      return false;
    }
    const int64_t x = numbers[0], y = numbers[1];
    // The range is tested on the 64-bit values, before the casts: 4294967297 cast first would
    // typically become 1 and pass. A point such as 32,0 is dropped without a reply and reading
    // goes on.
    if (x >= 0 && x < 32 && y >= 0 && y < 32) onPoint(static_cast<int>(x), static_cast<int>(y));
  }
  return true;
}

void handleYxBlock(GameController& controller, std::string_view, std::string_view) {
  readPointLines(
      controller, [&](int x, int y) { controller.addBlockedPoint(Move::at(x, y, Content::Empty)); },
      BlockError);
}

void handleYxBlockUndo(GameController& controller, std::string_view, std::string_view) {
  readPointLines(
      controller,
      [&](int x, int y) { controller.removeBlockedPoint(Move::at(x, y, Content::Empty)); },
      BlockError);
}

void handleYxBlockReset(GameController& controller, std::string_view, std::string_view) {
  controller.clearBlockedPoints();
}

void handleYxNBest(GameController& controller, std::string_view argument, std::string_view) {
  const std::vector<int64_t> numbers = splitNumbers(argument, ",");
  // The size test comes first, so numbers[0] is read only when it exists. The lower bound keeps a
  // negative count from turning into a huge size_t.
  if (numbers.size() == 1 && numbers[0] >= 1) {
    controller.engine().setMultiPV(static_cast<size_t>(numbers[0]));
  } else {
    reply("ERROR bad PV count");
  }
  controller.think();
}

void handleYxHashClear(GameController& controller, std::string_view, std::string_view) {
  controller.engine().clearTable();
}

void handleYxShowForbid(GameController& controller, std::string_view, std::string_view) {
  const Board& b = controller.board();
  const Colour first = b.firstMover();
  std::vector<int> points;
  if (b.classCount(first, ClassOdd) > 0) {
    const ThreatList& list = b.threats(first);
    for (uint64_t i = 0; i < list.count; ++i)
      if (threatClass(list.entries[i]) == ClassOdd) points.push_back(threatPoint(list.entries[i]));
  }
  // std::unique drops only neighbouring duplicates, so the codes must be sorted first. A point
  // listed in several threat entries is then printed once.
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  std::string text = "FORBID ";
  // Coordinates are printed without separators, so each needs its leading zero: x = 7, y = 11
  // gives "0711". This works for 0 to 99. With no points the reply is "FORBID .".
  auto twoDigits = [&text](int n) {
    text += static_cast<char>('0' + n / 10);
    text += static_cast<char>('0' + n % 10);
  };
  for (int p : points) {
    const Point at = Point::fromCode(p);
    twoDigits(at.x);
    twoDigits(at.y);
  }
  reply(text + ".");
}

void handleYxShowInfo(GameController&, std::string_view, std::string_view) {
  message("INFO MAX_THREAD_NUM " + std::to_string(Engine::threadCapacity()));
  message("INFO MAX_HASH_SIZE 26");
}

void handleYxStop(GameController& controller, std::string_view, std::string_view) {
  controller.engine().stop();
}

void handleYxResult(GameController& controller, std::string_view, std::string_view) {
  const Board& b = controller.board();
  // The five is tested before the full board, so a win with the last stone is not reported as a
  // draw.
  if (b.hasFive()) {
    const uint64_t stones = b.stoneCount();
    // Relies on Black placing the first stone and the colours alternating: with 9 stones on the
    // board Black placed the last one, with 10 White did.
    message(stones % 2 ? "RESULT BLACK" : "RESULT WHITE");
  } else if (b.moveCount() == uint64_t{b.width()} * b.height()) {
    message("RESULT DRAW");
  } else {
    message("RESULT NONE");
  }
}

}  // namespace tarvin
