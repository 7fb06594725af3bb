// A scripted engine for the match runner's tests. It speaks just enough of the brain protocol
// and plays the first free point in reading order; the word on its command line picks how it
// misbehaves:
//   first      plays normally
//   column     plays normally, but the first free point going down the columns
//   chatty     plays normally, echoes every command as "MESSAGE heard ...", and sends DEBUG,
//              UNKNOWN, ERROR, OK, blank and standard-error lines around each move
//   slow MS    waits MS milliseconds before every move
//   crash      aborts when asked for a move          exit      exits with status 3 instead
//   offboard   answers a point just off the board    occupied  answers the first stone played
//   garbage    answers "pass"                        refuse    answers START with an error
//   silent     never answers START                   deaf      plays normally but ignores END
//   crashonce  aborts at its first move request in a working folder (it leaves a file "crashed"
//              there), and plays normally when started again in the same folder
//   scored     plays normally; after BOARD it first sends search information lines whose last
//              says "depth D" (D from INFO MAX_DEPTH) and "ev 100 * (own - opponent's stones)
//              + 10 * all stones", so a test can tell which stones it took for its own
// Besides the game commands it takes an analysis GUI's YXBOARD (a position, no reply) and
// YXNBEST (a move); INFO and YXSTOP are read and ignored.
// It exits with status 0 on END and with status 4 when its input closes without one.
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Game {
  int width = 0;
  int height = 0;
  std::vector<int> cells;  // 0 empty, else occupied
  int firstX = -1;
  int firstY = -1;

  void reset(int w, int h) {
    width = w;
    height = h;
    cells.assign(static_cast<size_t>(w * h), 0);
    firstX = firstY = -1;
  }
  void put(int x, int y) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    cells[static_cast<size_t>(y * width + x)] = 1;
    if (firstX < 0) {
      firstX = x;
      firstY = y;
    }
  }
};

std::vector<int> numbers(const std::string& text) {
  std::vector<int> out;
  size_t i = 0;
  while (i < text.size()) {
    if (std::isdigit(static_cast<unsigned char>(text[i])) || text[i] == '-') {
      size_t used = 0;
      out.push_back(std::stoi(text.substr(i), &used));
      i += used;
    } else {
      ++i;
    }
  }
  return out;
}

void say(const std::string& line) { std::cout << line << std::endl; }

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "first";
  const int delayMs = argc > 2 ? std::atoi(argv[2]) : 0;
  const bool chatty = mode == "chatty";
  Game game;
  int maxDepth = 0;

  auto move = [&] {
    if (chatty) {
      say("DEBUG thinking");
      say("");
      say("UNKNOWN nothing");
      say("ERROR nothing wrong");
      say("OK");
      std::cerr << "fake engine to standard error" << std::endl;
    }
    if (mode == "slow") std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    if (mode == "crash") std::abort();
    if (mode == "crashonce" && !std::filesystem::exists("crashed")) {
      std::ofstream("crashed") << "once\n";
      std::abort();
    }
    if (mode == "exit") std::exit(3);
    if (mode == "garbage") return say("pass");
    if (mode == "offboard") return say(std::to_string(game.width) + ",0");
    if (mode == "occupied" && game.firstX >= 0) {
      return say(std::to_string(game.firstX) + "," + std::to_string(game.firstY));
    }
    for (int i = 0; i < game.width * game.height; ++i) {
      const int x = mode == "column" ? i / game.height : i % game.width;
      const int y = mode == "column" ? i % game.height : i / game.width;
      if (game.cells[static_cast<size_t>(y * game.width + x)] == 0) {
        game.put(x, y);
        return say(std::to_string(x) + "," + std::to_string(y));
      }
    }
  };

  std::string line;
  while (std::getline(std::cin, line)) {
    for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (chatty) say("MESSAGE heard " + line);
    const std::string word = line.substr(0, line.find(' '));
    const std::vector<int> n = numbers(line);
    if (word == "START" || word == "RECTSTART") {
      if (mode == "silent") continue;
      if (mode == "refuse") {
        say("ERROR size of the board");
        continue;
      }
      game.reset(n.at(0), word == "START" ? n.at(0) : n.at(1));
      say("OK");
    } else if (word == "BEGIN") {
      move();
    } else if (word == "TURN") {
      game.put(n.at(0), n.at(1));
      move();
    } else if (word == "INFO" && line.find("MAX_DEPTH") != std::string::npos) {
      maxDepth = n.at(0);
    } else if (word == "BOARD") {
      int own = 0, opponent = 0;
      while (std::getline(std::cin, line) && line.find("DONE") == std::string::npos) {
        if (chatty) say("MESSAGE heard " + line);
        const std::vector<int> stone = numbers(line);
        game.put(stone.at(0), stone.at(1));
        (stone.at(2) == 1 ? own : opponent) += 1;
      }
      if (chatty) say("MESSAGE heard " + line);
      if (mode == "scored") {
        const std::string depth = std::to_string(maxDepth);
        say("MESSAGE depth 1-1 ev 999 n 5 n/ms 1 tm 1 pv (none)");
        say("MESSAGE depth " + depth + "-" + depth + " ev " + std::to_string(100 * (own - opponent) + 10 * (own + opponent)) +
            " n 50 n/ms 1 tm 1 pv (none)");
      }
      move();
    } else if (word == "YXBOARD") {
      game.reset(game.width, game.height);
      while (std::getline(std::cin, line) && line.find("DONE") == std::string::npos) {
        const std::vector<int> stone = numbers(line);
        game.put(stone.at(0), stone.at(1));
      }
    } else if (word == "YXNBEST") {
      move();
    } else if (word == "END") {
      if (mode != "deaf") return 0;
      for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  }
  return 4;  // input closed without END
}
