// The table of tunable parameters, each tied to the number it sets.
#include "engine/tunable_parameters.h"

#include <charconv>
#include <vector>

#include "engine/time_manager.h"
#include "eval/classical/classical_evaluation.h"
#include "eval/network/network_evaluation.h"
#include "search/search_parameters.h"

namespace tarvin {

namespace {

// A parameter and where its value lives: an int, or one of the learned weights' 16-bit entries.
struct Entry {
  // The parameter's text and range are copied in, while the value stays in the global that the
  // pointer names. Exactly one of the two pointers is set, and get() and set() test value first.
  TunableParameter parameter;
  int* value = nullptr;
  int16_t* weight = nullptr;

  int get() const { return value ? *value : int{*weight}; }
  // Const because it writes through the pointer, not to the entry, so it works on the read-only
  // list. It checks no range itself: the limits in the table are what keep a weight within 16
  // bits.
  void set(int v) const {
    if (value)
      *value = v;
    else
      *weight = static_cast<int16_t>(v);
  }
};

// A field of the search parameters, by its name in the search's own set and in the learned
// evaluation's, with its range and step.
struct MarginField {
  std::string_view name;
  std::string_view learnedName;
  // A member pointer rather than an address, so one row can serve two SearchParameters objects.
  int SearchParameters::*field;
  int min, max, step;
};

// Each row yields two parameters with the same range and step but separate defaults. At the worst
// corner of the last two ranges, 1100 - 4 x 260 still leaves 60.
constexpr MarginField MarginFields[] = {
    {"futility_improving", "learned_futility_improving", &SearchParameters::futilityImproving, 60, 400, 12},
    {"futility_not_improving", "learned_futility_not_improving", &SearchParameters::futilityNotImproving, 60, 500, 14},
    {"null_margin_per_depth", "learned_null_margin_per_depth", &SearchParameters::nullMarginPerDepth, 0, 120, 4},
    {"null_margin_improving", "learned_null_margin_improving", &SearchParameters::nullMarginImproving, 0, 200, 6},
    {"null_margin_base", "learned_null_margin_base", &SearchParameters::nullMarginBase, 0, 800, 20},
    {"null_reduction_base", "learned_null_reduction_base", &SearchParameters::nullReductionBase, 256, 1536, 40},
    {"null_reduction_per_depth", "learned_null_reduction_per_depth", &SearchParameters::nullReductionPerDepth, 0, 160, 5},
    {"null_eval_divisor", "learned_null_eval_divisor", &SearchParameters::nullEvalDivisor, 50, 600, 12},
    {"late_futility_per_depth", "learned_late_futility_per_depth", &SearchParameters::lateFutilityPerDepth, 100, 1200, 30},
    {"late_futility_base", "learned_late_futility_base", &SearchParameters::lateFutilityBase, -300, 300, 15},
    {"stat_score_offset", "learned_stat_score_offset", &SearchParameters::statScoreOffset, 0, 12000, 250},
    // The ranges keep base - 4 x caution, the divisor of the most cautious factor, positive.
    {"reduction_base", "learned_reduction_base", &SearchParameters::reductionBase, 1100, 1400, 25},
    {"reduction_caution", "learned_reduction_caution", &SearchParameters::reductionCaution, 200, 260, 5},
};

// The order of the pushes is the order callers see in tunableParameters().
std::vector<Entry> makeEntries() {
  SearchParameters& s = searchParameters;
  TimeParameters& t = timeParameters;
  ClassicalWeights& w = learnedWeightsInForce;
  std::vector<Entry> entries;
  // The search's margins and reductions, the set of the standard and network evaluations and the
  // learned evaluation's own.
  const SearchParameters searchDefaults{};
  // Defaults come from a fresh object, not from s, so they do not depend on what has been set.
  for (const MarginField& f : MarginFields)
    entries.push_back({{f.name, searchDefaults.*f.field, f.min, f.max, f.step}, &(s.*f.field)});
  // Two objects differ only in the case of their first letter: the capitalised one supplies the
  // default, the other is the one written.
  for (const MarginField& f : MarginFields)
    entries.push_back({{f.learnedName, LearnedSearchParameters.*f.field, f.min, f.max, f.step},
                       &(learnedSearchParameters.*f.field)});
  // The defaults written as plain numbers repeat the initialisers of networkShareInForce and
  // TimeParameters. Change both together, or a reset will put back a different value from the one
  // the program starts with.
  entries.insert(entries.end(), {
      {{"learned_positional", LearnedWeights.positionalFactor, 0, 48, 2}, &w.positionalFactor},
      {{"learned_value", LearnedWeights.valueFactor, 0, 224, 8}, &w.valueFactor},
      // The network's part of its evaluation, in percent.
      {{"network_share", 100, 0, 200, 10}, &networkShareInForce},
      {{"time_importance_centre", 645, 400, 900, 20}, &t.importanceCentre},
      {{"time_importance_width", 685, 300, 1200, 30}, &t.importanceWidth},
      {{"time_importance_skew", -171, -400, -50, 12}, &t.importanceSkew},
      {{"time_maximum_steal", 34, 5, 80, 3}, &t.maximumSteal},
      {{"time_maximum_ratio", 73, 20, 150, 5}, &t.maximumRatio},
  });
  // The learned class weights, classes 2..9, for the side to move and for the other side; steps
  // of about a twentieth of the weight.
  static constexpr std::string_view MoverNames[8] = {
      "learned_mover_2", "learned_mover_3", "learned_mover_4", "learned_mover_5",
      "learned_mover_6", "learned_mover_7", "learned_mover_8", "learned_mover_9"};
  // A parameter holds only a view of its name, so the names are literals; a string built in the
  // loop would leave the view dangling.
  static constexpr std::string_view WaiterNames[8] = {
      "learned_waiter_2", "learned_waiter_3", "learned_waiter_4", "learned_waiter_5",
      "learned_waiter_6", "learned_waiter_7", "learned_waiter_8", "learned_waiter_9"};
  for (size_t k = 0; k < 8; ++k) {
    const int mover = LearnedWeights.mover[k];
    const int waiter = LearnedWeights.waiter[k];
    // Integer division: a weight of 1150 gets step 57. The floor of 10 keeps the step of a small
    // or zero weight useful.
    entries.push_back({{MoverNames[k], mover, 0, 6000, std::max(mover / 20, 10)}, nullptr,
                       &w.mover[k]});
    entries.push_back({{WaiterNames[k], waiter, 0, 4000, std::max(waiter / 20, 10)}, nullptr,
                       &w.waiter[k]});
  }
  return entries;
}

// Built on first use and not altered afterwards, so pointers to its entries stay valid.
const std::vector<Entry>& entries() {
  static const std::vector<Entry> all = makeEntries();
  return all;
}

// The span handed out needs the parameters side by side, without the entries' pointers between
// them.
const std::vector<TunableParameter>& parameterList() {
  static const std::vector<TunableParameter> list = [] {
    std::vector<TunableParameter> out;
    for (const Entry& e : entries()) out.push_back(e.parameter);
    return out;
  }();
  return list;
}

const Entry* entryNamed(std::string_view name) {
  for (const Entry& e : entries())
    if (e.parameter.name == name) return &e;
  return nullptr;
}

}  // namespace

std::span<const TunableParameter> tunableParameters() { return parameterList(); }

std::string setTunableParameter(std::string_view assignment) {
  const std::string said = "SET " + std::string(assignment);
  // The first equals sign splits the text and nothing is trimmed, so a space before it becomes
  // part of the name.
  const size_t equals = assignment.find('=');
  if (equals == std::string_view::npos) return said + ": expected name=value";
  const std::string_view name = assignment.substr(0, equals);
  const std::string_view text = assignment.substr(equals + 1);
  const Entry* entry = entryNamed(name);
  if (!entry) return said + ": no parameter is named " + std::string(name);
  int value = 0;
  // Parsing must consume the whole text: "12x", "+5" and a number too big for int are all refused
  // here.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc{} || end != text.data() + text.size())
    return said + ": the value is not a whole number";
  const TunableParameter& p = entry->parameter;
  // Both bounds are allowed. Some also protect later arithmetic: moveImportance divides by the
  // width, which cannot go below 300.
  if (value < p.min || value > p.max)
    return said + ": out of range " + std::to_string(p.min) + ".." + std::to_string(p.max);
  entry->set(value);
  return {};
}

// Looks up by name, so a copy of a listed parameter works too; an unknown name gives back the
// default it carries.
int tunableValue(const TunableParameter& parameter) {
  const Entry* entry = entryNamed(parameter.name);
  return entry ? entry->get() : parameter.defaultValue;
}

void resetTunableParameters() {
  for (const Entry& e : entries()) e.set(e.parameter.defaultValue);
}

}  // namespace tarvin
