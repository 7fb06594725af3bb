// The search parameters in force, at their defaults until start-up sets them.
#include "search/search_parameters.h"

namespace tarvin {

SearchParameters searchParameters;
SearchParameters learnedSearchParameters = LearnedSearchParameters;

}  // namespace tarvin
