// The command loop of the protocol.
#pragma once

namespace tarvin {

class GameController;

// Takes lines and runs their commands until END has been handled or the input has ended and every
// queued line is done. While a search runs, commands other than END, YXRESULT,
// YXQUERYDATABASEALL and YXSTOP are refused.
void runCommandLoop(GameController& controller);

// Runs the lines queued now, as the loop would, and returns once none is left, without waiting
// for more: for a host that hands lines in and runs them, on a system without threads. Returns
// false once END has been run. The controller's input must answer at once when it is empty.
bool runQueuedCommands(GameController& controller);

}  // namespace tarvin
