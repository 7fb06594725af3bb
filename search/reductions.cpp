#include "search/reductions.h"

#include <algorithm>
#include <cmath>

namespace tarvin {

int Reductions[2][2][64][64];

void initSearchTables(double cautionFactor) {
  const double k = 1.0 / (3.973333333333333 - 0.8266666666666667 * cautionFactor);
  for (int d = 1; d < 64; ++d)
    for (int m = 1; m < 64; ++m) {
      const int r = static_cast<int>(std::lround(std::log(d) * std::log(m) * k));
      Reductions[0][0][d][m] = r + 1;
      Reductions[0][1][d][m] = r;
      Reductions[1][0][d][m] = Reductions[1][1][d][m] = std::max(r - 2, 0);
    }
}

}  // namespace tarvin
