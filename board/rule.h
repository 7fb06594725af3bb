// The rules of five-in-a-row the engine plays, which differ only in which lines count as a five,
// and every name the outside world knows them by.
#pragma once

#include <cstdint>
#include <string_view>

namespace tarvin {

// Freestyle: five or more in a row win. Standard: exactly five win, six or more do not. Caro:
// standard, and a five whose two ends are both taken by the opponent does not count either (the
// board edge and blocked points never count as a taken end).
enum class Rule : uint8_t { Freestyle = 0, Standard = 1, Caro = 2 };

constexpr int RuleCount = 3;

constexpr int ruleIndex(Rule rule) { return static_cast<int>(rule); }

struct RuleNames {
  Rule rule;
  std::string_view word;           // after RULE on the command line
  int infoNumber;                  // the value of INFO RULE that managers send for it
  std::string_view programSuffix;  // a program named pbrain-tarvin + this plays it
  std::string_view variant;        // ABOUT's variant field
};

// Every rule; Caro is the default program's.
inline constexpr RuleNames RuleCatalogue[] = {
    {Rule::Freestyle, "freestyle", 0, "-freestyle", "Freestyle5"},
    {Rule::Standard, "standard", 1, "-standard", "Standard5"},
    {Rule::Caro, "caro", 8, "", "Caro5"},
};

constexpr const RuleNames& namesOf(Rule rule) { return RuleCatalogue[ruleIndex(rule)]; }

}  // namespace tarvin
