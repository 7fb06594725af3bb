// The evaluations a search can use, and every name the outside world knows them by: the
// start-up word, the number INFO EVALUATION takes, the program name and ABOUT's label.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvin {

enum class EvaluationKind : uint8_t { Standard, Learned, Network };

struct EvaluationNames {
  EvaluationKind kind;
  std::string_view word;           // after EVALUATION on the command line
  std::string_view number;         // the value of INFO EVALUATION
  std::string_view programSuffix;  // a program named pbrain-tarvin + this searches with it
  std::string_view buildLabel;     // added to ABOUT's build field while it is in force
};

// Every evaluation, the default first. A program name without a suffix is the default's.
inline constexpr EvaluationNames EvaluationCatalogue[] = {
    {EvaluationKind::Standard, "standard", "0", "", ""},
    {EvaluationKind::Learned, "learned", "1", "-learned", ", learned evaluation"},
    {EvaluationKind::Network, "network", "2", "-network", ", network evaluation"},
};

// The catalogue's line of an evaluation.
constexpr const EvaluationNames& namesOf(EvaluationKind kind) {
  for (const EvaluationNames& names : EvaluationCatalogue)
    if (names.kind == kind) return names;
  return EvaluationCatalogue[0];
}

}  // namespace tarvin
