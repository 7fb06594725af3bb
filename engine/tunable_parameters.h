// The engine's tunable numbers: the search's margins and reductions, the learned evaluation's
// weights, the network's share of its evaluation and the time manager's factors, each by name with its default, its range and the step a
// tuning run perturbs it by. Set at start-up (SET name=value), before the first engine is made.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tarvin {

struct TunableParameter {
  std::string_view name;
  int defaultValue;
  int min;
  int max;
  int step;  // a tuning run's perturbation, in the parameter's own units
};

// Every tunable parameter, in a fixed order.
std::span<const TunableParameter> tunableParameters();

// Sets one parameter from "name=value". Returns an empty text when it is set, otherwise the one
// line that says why not (no such name, not a number, out of range); nothing changes then.
std::string setTunableParameter(std::string_view assignment);

// The value in force of a parameter of the list.
int tunableValue(const TunableParameter& parameter);

// Puts every parameter back to its default.
void resetTunableParameters();

}  // namespace tarvin
