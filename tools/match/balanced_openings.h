// Balanced openings: the openings the rule draws, each judged by an engine's short search, and
// only those kept whose score for the side to move is near a centre (zero unless set), so that
// neither side starts the game already won. The file tells each kept opening's score in a
// comment line above it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/match/opening_judge.h"
#include "tools/match/opening_maker.h"

namespace tarvin::match {

struct JudgedOpening {
  Opening opening;
  OpeningScore score;
};

struct BalancedSet {
  std::vector<JudgedOpening> kept;
  int candidates = 0;  // how many drawn openings were judged to find them
};

// Judges one opening (the engine in the generator, a stand-in in tests).
using OpeningJudgeFn = std::function<bool(const Opening&, OpeningScore&, std::string& error)>;
// Hears of every judged opening, in draw order; number counts from 1.
using JudgedReport = std::function<void(int number, const JudgedOpening&, bool kept)>;

// Judges the rule's openings in draw order and keeps those within the balance limit until
// rule.count are kept or the draw runs out. On a failed judgement returns false and tells why.
bool makeBalancedOpenings(const OpeningRule& rule, const BalanceRule& balance, const OpeningJudgeFn& judge,
                          BalancedSet& set, std::string& error, const JudgedReport& report = {});

// The comment line above a kept opening: "# ev 12, black to move".
std::string scoreComment(const JudgedOpening& judged);

// The whole file: comment lines that explain the rule, the judging and how to make the file
// again, then each kept opening under its score.
std::string balancedFileText(const OpeningRule& rule, const BalanceRule& balance, const BalancedSet& set);

}  // namespace tarvin::match
