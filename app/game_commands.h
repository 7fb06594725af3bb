// Handlers of the basic game commands.
#pragma once

#include <string_view>

namespace tarvin {

struct GameController;

// ABOUT: the identification line (name, version, build, variant, author, country).
void handleAbout(GameController& controller, std::string_view argument, std::string_view line);

// END: waits for a running search to finish by itself; says "MESSAGE END" to a wrapper.
void handleEnd(GameController& controller, std::string_view argument, std::string_view line);

// WRAPPER: a wrapper program sits between the manager and the engine.
void handleWrapper(GameController& controller, std::string_view argument, std::string_view line);

}  // namespace tarvin
