// The command loop of the protocol.
#pragma once

namespace tarvin {

class GameController;

// Takes lines and runs their commands until END has been handled or the input has ended and every
// queued line is done. While a search runs, commands other than END, YXRESULT,
// YXQUERYDATABASEALL and YXSTOP are refused.
void runCommandLoop(GameController& controller);

}  // namespace tarvin
