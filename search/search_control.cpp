#include "search/search_control.h"

namespace tarvin {

SearchControl searchControl;

}  // namespace tarvin
