// The late-move reduction tables, one per caution factor and search parameter set, built once.
#include "search/reductions.h"

#include <array>
#include <cassert>
#include <cmath>

#include "search/search_parameters.h"

namespace tarvin {
namespace {

using ReductionTables = std::array<ReductionTable, MaxCautionFactor + 1>;

void fill(ReductionTable& table, const SearchParameters& sp, double cautionFactor) {
  const double k = 1.0 / ((sp.reductionBase - sp.reductionCaution * cautionFactor) / 300.0);
  for (int d = 1; d < 64; ++d)
    for (int m = 1; m < 64; ++m) {
      const int r = static_cast<int>(std::lround(std::log(d) * std::log(m) * k));
      table.reduction[0][0][d][m] = r + 1;
      table.reduction[0][1][d][m] = r;
      table.reduction[1][0][d][m] = table.reduction[1][1][d][m] = std::max(r - 2, 0);
    }
}

ReductionTables buildTables(const SearchParameters& sp) {
  ReductionTables tables{};
  for (int factor = 0; factor <= MaxCautionFactor; ++factor)
    fill(tables[static_cast<size_t>(factor)], sp, factor);
  return tables;
}

}  // namespace

const ReductionTable& reductionTable(EvaluationKind evaluation, int cautionFactor) {
  // The standard and network evaluations share the search's own set, so they share its tables.
  static const ReductionTables searchTables = buildTables(searchParameters);
  static const ReductionTables learnedTables = buildTables(learnedSearchParameters);
  assert(cautionFactor >= 0 && cautionFactor <= MaxCautionFactor);
  const ReductionTables& tables =
      &searchParametersOf(evaluation) == &learnedSearchParameters ? learnedTables : searchTables;
  return tables[static_cast<size_t>(cautionFactor)];
}

}  // namespace tarvin
