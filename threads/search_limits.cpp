#include "threads/search_limits.h"

namespace tarvin {

SearchLimits searchLimits;

}  // namespace tarvin
