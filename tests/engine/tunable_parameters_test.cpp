// The tunable parameters: every default is the number in force, each name sets its own number
// and no other, and a name or value the engine does not take is refused with its reason.
#include "engine/tunable_parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvin {
namespace {

class TunableParameters : public ::testing::Test {
 protected:
  // The values outlive a single test, and this reset also runs when a failed ASSERT leaves the
  // test body before its own reset.
  void TearDown() override { resetTunableParameters(); }
};

TEST_F(TunableParameters, DefaultsAreTheNumbersInForceAndEachNameSetsItsOwn) {
  const auto all = tunableParameters();
  for (const TunableParameter& p : all) {
    SCOPED_TRACE(std::string(p.name));
    EXPECT_EQ(tunableValue(p), p.defaultValue);
    EXPECT_TRUE(p.min <= p.defaultValue && p.defaultValue <= p.max);
    EXPECT_GT(p.step, 0);
  }
  for (const TunableParameter& p : all) {
    SCOPED_TRACE(std::string(p.name));
    // Either end of the range is a legal value. The minimum serves only when the default is
    // already the maximum: with a range of 60..400, a default of 400 gives 60 and any other
    // default gives 400.
    const int other = p.defaultValue == p.max ? p.min : p.max;
    ASSERT_EQ(setTunableParameter(std::string(p.name) + "=" + std::to_string(other)), "");
    // Reading back every parameter catches a name tied to another's number: that number moves
    // while its own stays at the default.
    for (const TunableParameter& q : all)
      EXPECT_EQ(tunableValue(q), q.name == p.name ? other : q.defaultValue) << q.name;
    resetTunableParameters();
  }
}

TEST_F(TunableParameters, RefusedAssignmentsSayWhyAndChangeNothing) {
  const struct {
    const char* assignment;
    const char* error;  // "" when taken
  } cases[] = {
      {"futility_improving=200", ""},
      {"time_importance_skew=-200", ""},
      {"futility_improving=59", "SET futility_improving=59: out of range 60..400"},
      {"futility_improving=401", "SET futility_improving=401: out of range 60..400"},
      {"futility_improving=2x", "SET futility_improving=2x: the value is not a whole number"},
      {"futility_improving=", "SET futility_improving=: the value is not a whole number"},
      {"futility_improving", "SET futility_improving: expected name=value"},
      {"FUTILITY_IMPROVING=200", "SET FUTILITY_IMPROVING=200: no parameter is named FUTILITY_IMPROVING"},
      {"no_such=1", "SET no_such=1: no parameter is named no_such"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.assignment);
    EXPECT_EQ(setTunableParameter(c.assignment), c.error);
    // An accepted row has an empty message, so its first character is the terminating zero and the
    // check for unchanged defaults is skipped.
    if (*c.error) {
      for (const TunableParameter& p : tunableParameters())
        EXPECT_EQ(tunableValue(p), p.defaultValue) << p.name;
    }
    // Accepted rows leave their value set. Without this, futility_improving=200 could still be in
    // force when the refused 59 is checked against the defaults.
    resetTunableParameters();
  }
}

}  // namespace
}  // namespace tarvin
