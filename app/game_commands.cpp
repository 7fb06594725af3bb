#include "app/game_commands.h"

#include "app/game_controller.h"
#include "app/output.h"
#include "app/version.h"

namespace tarvin {

void handleAbout(GameController&, std::string_view, std::string_view) { reply(aboutText()); }

void handleEnd(GameController& controller, std::string_view, std::string_view) {
  waitForSearchEnd(controller);
  if (controller.wrapperMode) message("END");
}

void handleWrapper(GameController& controller, std::string_view, std::string_view) {
  controller.wrapperMode = true;
}

}  // namespace tarvin
