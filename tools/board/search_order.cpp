#include "tools/board/search_order.h"

namespace tarvin::webboard {

namespace {

// Time left in a game without a match clock: the turn time alone limits a move.
constexpr const char* UnlimitedTimeLeft = "2147483647";

// Depth cap of an analysis; the engine's own limit, so only YXSTOP ends it in practice.
constexpr int AnalysisDepth = 199;

}  // namespace

std::vector<std::string> engineSetup() {
  return {"ABOUT", "INFO SHOW_DETAIL 1", "INFO TIMEOUT_MATCH 0", "INFO MAX_DEPTH " + std::to_string(AnalysisDepth)};
}

std::string ruleCommand(match::FiveRule rule) {
  switch (rule) {
    case match::FiveRule::Freestyle: return "INFO RULE 0";
    case match::FiveRule::Standard: return "INFO RULE 1";
    case match::FiveRule::Caro: break;
  }
  return "INFO RULE 8";
}

std::string sizeCommand(int width, int height) {
  return "RECTSTART " + std::to_string(width) + "," + std::to_string(height);
}

std::vector<std::string> searchCommands(const SearchOrder& order) {
  std::vector<std::string> lines;
  if (order.kind == SearchOrder::Kind::Play) {
    lines.push_back("INFO TIMEOUT_TURN " + std::to_string(order.turnMs));
    lines.push_back(std::string("INFO TIME_LEFT ") + UnlimitedTimeLeft);
    lines.push_back("INFO MAX_NODE " + std::to_string(order.maxNodes));
  } else {
    // No turn limit and no time left mean no clock: the depth cap is the only limit.
    lines.push_back("INFO TIMEOUT_TURN 0");
    lines.push_back("INFO TIME_LEFT 0");
    lines.push_back("INFO MAX_NODE 0");
  }
  lines.push_back("YXBOARD");
  // The engine's stones (1) are those of the side to move.
  const size_t toMove = order.moves.size() % 2;
  for (size_t i = 0; i < order.moves.size(); ++i) {
    const match::Point p = order.moves[i];
    lines.push_back(std::to_string(p.x) + "," + std::to_string(p.y) + "," + (i % 2 == toMove ? "1" : "2"));
  }
  lines.push_back("DONE");
  lines.push_back("YXNBEST " + std::to_string(order.lines));
  return lines;
}

}  // namespace tarvin::webboard
