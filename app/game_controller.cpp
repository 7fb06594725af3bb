#include "app/game_controller.h"

#include "app/output.h"
#include "app/text.h"

namespace tarvin {

GameController::GameController() = default;

GameController::~GameController() {
  // A reader still running stops at its next empty line or after its next queued line.
  input->requestStop();
}

std::optional<InputLine> nextInputLine(GameController& controller) {
  std::optional<std::string> taken = controller.input->take();
  if (!taken) return std::nullopt;
  std::string_view trimmed = trimBlanks(*taken);
  InputLine line{upperCase(trimmed), std::string(trimmed)};
  logTagged("<-", line.text);
  return line;
}

std::optional<std::string> nextLine(GameController& controller) {
  std::optional<InputLine> line = nextInputLine(controller);
  if (!line) return std::nullopt;
  return std::move(line->text);
}

void queueLine(GameController& controller, std::string_view text) { controller.input->push(text); }

void waitForSearchEnd(GameController&) {
  // No search runs on the controller's behalf yet; the thread pool's wait goes here.
}

}  // namespace tarvin
