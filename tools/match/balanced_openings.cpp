/*
 * Draws openings one at a time, has each scored by the caller's judge function, then turns the
 * survivors into the text of an openings file. The text quotes the kept and candidate counts, so
 * the selection loop has to finish before the file is written.
 */
#include "tools/match/balanced_openings.h"

namespace tarvin::match {

bool makeBalancedOpenings(const OpeningRule& rule, const BalanceRule& balance, const OpeningJudgeFn& judge,
                          BalancedSet& set, std::string& error, const JudgedReport& report) {
  set = BalancedSet{};
  OpeningDraw draw(rule);
  JudgedOpening judged;
  // The count is tested before next(), so a full set draws nothing more and candidates equals the
  // number of openings handed to the judge. A draw that runs out early still returns true, with
  // fewer than rule.count kept.
  while (static_cast<int>(set.kept.size()) < rule.count && draw.next(judged.opening)) {
    ++set.candidates;
    // The same object serves each round, so the previous opening's score is cleared before the
    // judge fills it in.
    judged.score = OpeningScore{};
    if (!judge(judged.opening, judged.score, error)) {
      error = "opening " + formatOpening(judged.opening) + ": " + error;
      return false;
    }
    const bool keep = judged.score.within(balance.centre, balance.limit);
    if (report) report(set.candidates, judged, keep);
    if (keep) set.kept.push_back(judged);
  }
  return true;
}

std::string scoreComment(const JudgedOpening& judged) {
  // Black moves first, so after 4 stones black is to move and after 5 white is.
  const char* mover = judged.opening.offsets.size() % 2 == 0 ? "black" : "white";
  return "# ev " + judged.score.text() + ", " + mover + " to move";
}

std::string balancedFileText(const OpeningRule& rule, const BalanceRule& balance, const BalancedSet& set) {
  std::string limits = "to depth " + std::to_string(balance.depth);
  if (balance.nodes > 0) limits += " or " + std::to_string(balance.nodes) + " nodes";
  const std::string board = std::to_string(balance.width) + "x" + std::to_string(balance.height);
  std::string text = ruleComment(rule);
  text += "# earlier one. Each drawn opening was then searched by the engine of the command below on a\n";
  text += "# " + board + " board " + limits + ", and kept only when the engine's score for the side to move\n";
  const std::string centre = balance.centre == 0 ? "" : " of " + std::to_string(balance.centre);
  text += "# (its \"ev\", in the comment above each opening) was within +-" + std::to_string(balance.limit) +
          centre + ", so that neither side starts with\n";
  // No line break yet: with centre 0 the "Kept" sentence goes on along this line, otherwise the
  // centre sentence comes between and its "\n#" opens a fresh comment line.
  text += "# the game in hand.";
  if (balance.centre != 0) {
    text += " The engine playing itself comes out even near a score of " + std::to_string(balance.centre) +
            ", not 0.\n#";
  }
  text += " Kept " + std::to_string(set.kept.size()) + " of the first " + std::to_string(set.candidates) +
          " openings drawn. Each opening is played twice with\n";
  text += "# the colours swapped.\n";
  text += "# Made by: " + makeOpeningsCommand(rule, balance) + "\n";
  for (const JudgedOpening& judged : set.kept) text += scoreComment(judged) + "\n" + formatOpening(judged.opening) + "\n";
  return text;
}

}  // namespace tarvin::match
