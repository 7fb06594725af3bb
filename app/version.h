// The engine's identity as ABOUT reports it.
#pragma once

#include <string>

#include "board/rule.h"
#include "eval/evaluation_kind.h"

namespace tarvin {

// Release number, branch label and build code, e.g. "0.1.0-main-1a2b3c4d".
std::string versionText();

// One word naming the kind of build, e.g. "release".
std::string buildLabel();

// The ABOUT line: name, version, build, variant, author and country, each as key="value". Under
// the learned evaluation the build field says so after the build label ("release, learned
// evaluation"); the standard evaluation adds nothing. The variant names the rule: Freestyle5,
// Standard5 or Caro5.
std::string aboutText(EvaluationKind evaluation = EvaluationKind::Standard, Rule rule = Rule::Caro);

}  // namespace tarvin
