// The version text and ABOUT's identity line.
#include "app/version.h"

// The build system passes the branch, the commit and the build type of the source tree.
#ifndef TARVIN_BRANCH
#define TARVIN_BRANCH "local"
#endif
#ifndef TARVIN_COMMIT
#define TARVIN_COMMIT "00000000"
#endif
#ifndef TARVIN_BUILD_LABEL
#define TARVIN_BUILD_LABEL "custom"
#endif

namespace tarvin {

namespace {

constexpr const char* ReleaseNumber = "0.1.0";
constexpr const char* CountryCode = "CZ";

}  // namespace

std::string versionText() {
  return std::string(ReleaseNumber) + "-" + TARVIN_BRANCH + "-" + TARVIN_COMMIT;
}

std::string buildLabel() { return TARVIN_BUILD_LABEL; }

std::string aboutText(EvaluationKind evaluation, Rule rule) {
  const std::string build =
      buildLabel() + std::string(namesOf(evaluation).buildLabel);
  return "name=\"Tarvin\", version=\"" + versionText() + "\", build=\"" + build +
         "\", variant=\"" + std::string(namesOf(rule).variant) + "\", author=\"Quessel\", country=\"" + CountryCode + "\"";
}

}  // namespace tarvin
