// The command loop: one line read, recognised, handled and answered after another.
#include "app/command_loop.h"

#include <string>

#include "app/command_table.h"
#include "app/game_controller.h"
#include "app/output.h"

namespace tarvin {

namespace {

// Runs the commands of the lines as they come, until the input has none (false) or END has been
// run (true).
bool runLines(GameController& controller) {
  while (std::optional<std::string> line = nextLine(controller)) {
    ClassifiedCommand command = classifyCommand(*line);
    if (controller.searching() && !allowedWhileSearching(command.id)) {
      message(": BAD COMMAND " + *line + " IN SEARCH MODE");
      continue;
    }
    if (!dispatchCommand(controller, command.id, command.argument, *line)) return true;
  }
  return false;
}

}  // namespace

void runCommandLoop(GameController& controller) {
  if (runLines(controller)) return;
  // The input ended without END: finish as END would, without its reply.
  waitForSearchEnd(controller);
}

bool runQueuedCommands(GameController& controller) { return !runLines(controller); }

}  // namespace tarvin
