// Asking the search for a move: the limits the settings give, and how the search thread
// reaches the controller with its replies.
#pragma once

#include <memory>

#include "engine/search_controller.h"
#include "engine/search_limits.h"

namespace tarvin {

class GameController;

// The limits of a search asked for by a command, from the INFO settings and the blocked points.
SearchLimits searchLimitsFor(const GameController& controller);

// The controller as the search sees it: replies through the output channel, the move placed on
// the controller's board under its lock.
std::unique_ptr<SearchController> makeSearchLink(GameController& controller);

}  // namespace tarvin
