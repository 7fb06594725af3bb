// tarvin-level: the engine at one of the board's playing levels, as a brain-protocol engine of
// its own, so that tarvin-match can play the levels against each other and against the engine.
// It keeps the game it is told, and asks the engine it starts for each move as the board does
// at that level: with the level's node limit and number of best lines, then the pick among the
// close ones drawn from the seed (a new seed for every game it is started on).
//
//   tarvin-level LEVEL SEED ENGINE [ENGINE ARGUMENTS...]
#include <cctype>
#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

#include "tools/board/engine_reply.h"
#include "tools/board/play_level.h"
#include "tools/common/engine_process.h"

namespace {

using tarvin::tools::EngineProcess;
using tarvin::tools::ReadStatus;
using namespace tarvin::webboard;

struct Stone {
  Point point;
  bool mine = false;
};

class LevelBrain {
 public:
  LevelBrain(const PlayLevel& level, uint64_t seed, EngineProcess& engine)
      : level_(level), seed_(seed), gameSeed_(seed), engine_(engine) {}

  // Handles one line from the manager; false when the run is over.
  bool handle(const std::string& line) {
    const std::string command = upper(line);
    if (command.rfind("START", 0) == 0 || command.rfind("RECTSTART", 0) == 0) {
      const std::vector<int> size = numbers(command);
      width_ = size.empty() ? 0 : size[0];
      height_ = size.size() > 1 ? size[1] : width_;
      gameSeed_ = moveSeed(seed_, ++games_);
      stones_.clear();
      return forwardWithReply(line);
    }
    if (command == "RESTART") {
      stones_.clear();
      return forwardWithReply(line);
    }
    if (command == "ABOUT") return forwardWithReply(line);
    if (command == "BEGIN") {
      stones_.clear();
      return think();
    }
    if (command.rfind("TURN", 0) == 0) {
      const std::vector<int> p = numbers(command);
      if (p.size() >= 2) stones_.push_back({{p[0], p[1]}, false});
      return think();
    }
    if (command == "BOARD") {
      stones_.clear();
      std::string entry;
      while (std::getline(std::cin, entry) && upper(entry) != "DONE") {
        const std::vector<int> p = numbers(entry);
        if (p.size() >= 3) stones_.push_back({{p[0], p[1]}, p[2] == 1});
      }
      return think();
    }
    if (command == "END") return false;
    return engine_.send(line);
  }

 private:
  static std::string upper(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }

  static std::vector<int> numbers(const std::string& text) {
    std::vector<int> out;
    for (size_t i = 0; i < text.size();) {
      if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
        ++i;
        continue;
      }
      int n = 0;
      while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) n = n * 10 + (text[i++] - '0');
      out.push_back(n);
    }
    return out;
  }

  // Sends a command that the engine answers with one line, and passes that line on.
  bool forwardWithReply(const std::string& line) {
    if (!engine_.send(line)) return false;
    std::string reply;
    while (engine_.readLine(reply, std::nullopt) == ReadStatus::Line) {
      if (reply.rfind("MESSAGE", 0) == 0 || reply.rfind("DEBUG", 0) == 0) continue;
      std::cout << reply << std::endl;
      return true;
    }
    return false;
  }

  bool think() {
    std::vector<std::string> lines = {"INFO MAX_NODE " + std::to_string(level_.maxNodes), "YXBOARD"};
    for (const Stone& s : stones_) {
      lines.push_back(std::to_string(s.point.x) + "," + std::to_string(s.point.y) + (s.mine ? ",1" : ",2"));
    }
    lines.push_back("DONE");
    lines.push_back("YXNBEST " + std::to_string(level_.lines));
    for (const std::string& l : lines) {
      if (!engine_.send(l)) return false;
    }
    std::vector<SearchLine> found;
    std::string text;
    while (engine_.readLine(text, std::nullopt) == ReadStatus::Line) {
      const EngineReply reply = readEngineReply(text, width_, height_);
      if (reply.kind == EngineReply::Kind::Search) {
        const size_t slot = static_cast<size_t>(reply.search.multipv - 1);
        if (slot >= 32) continue;
        if (found.size() <= slot) found.resize(slot + 1);
        found[slot] = reply.search;
      } else if (reply.kind == EngineReply::Kind::Move) {
        const Point p = pickMove(level_, found, reply.move, moveSeed(gameSeed_, static_cast<int>(stones_.size())));
        stones_.push_back({p, true});
        std::cout << p.x << ',' << p.y << std::endl;
        return true;
      } else if (reply.kind == EngineReply::Kind::Error) {
        std::cout << text << std::endl;
      }
    }
    return false;
  }

  const PlayLevel& level_;
  const uint64_t seed_;
  uint64_t gameSeed_;
  EngineProcess& engine_;
  int games_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<Stone> stones_;
};

}  // namespace

int main(int argc, char** argv) {
  int number = 0;
  uint64_t seed = 0;
  try {
    if (argc >= 4) {
      number = std::stoi(argv[1]);
      seed = std::stoull(argv[2]);
    }
  } catch (const std::exception&) {
    number = 0;
  }
  if (number < LowestLevel || number > FullStrength) {
    std::cerr << "usage: tarvin-level LEVEL(" << LowestLevel << "-" << FullStrength << ") SEED ENGINE [ARGS...]\n";
    return 2;
  }
  EngineProcess engine;
  std::string error;
  if (!engine.start({argv + 3, argv + argc}, ".", error)) {
    std::cout << "ERROR " << error << std::endl;
    return 1;
  }
  // Search lines are what the pick among close moves reads.
  engine.send("INFO SHOW_DETAIL 1");
  LevelBrain brain(playLevel(number), seed, engine);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!brain.handle(line)) break;
  }
  engine.stop(std::chrono::seconds(2));
  return 0;
}
