#!/usr/bin/env python3
"""The WebAssembly engine's protocol sessions under node over pipes, for tools/web/check.sh.

Usage: node_session.py threaded|single WORK COMMAND...

Runs COMMAND (node and the engine's script) in the folder WORK, its standard error going to
WORK/stderr.txt, and plays the session of that build:
  both      ABOUT, START, a BOARD it wins at once, a timed TURN;
  threaded  then an analysis of two lines on two threads that only YXSTOP ends, and a table
            larger than the module can hold, which it refuses and plays on; END, status 0;
  single    then two lines of analysis bounded by depth; END, status 0.
Exits 1 with the reason on the first failed check.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../common"))
from tarvin_engine import Engine, EngineError, run_check  # noqa: E402

STONES = ("7,7,1", "8,8,2", "8,7,1")


def first_exchange(engine):
    """The exchange every build of the engine answers alike."""
    engine.expect(r'^name="Tarvin", version="[^"]+", ', 30, "ABOUT")
    engine.expect("^OK$", 10, "START 15")
    engine.send("INFO TIMEOUT_MATCH 100000", "INFO TIME_LEFT 100000")
    # BOARD: the engine (to move with stone 1) must win at once by making five at 7,4 or 7,9.
    engine.send("INFO TIMEOUT_TURN 2000")
    move, _ = engine.expect_move(20, "BOARD", "7,7,1", "7,8,1", "7,6,1", "7,5,1", "8,8,2",
                                 "8,7,2", "8,6,2", "8,5,2", "DONE")
    if move not in ("7,4", "7,9"):
        raise EngineError(f"BOARD: '{move}' does not make five")
    # A timed TURN: the reply comes within the turn time (500 ms) and a margin for a loaded machine.
    engine.expect("^OK$", 10, "INFO TIMEOUT_TURN 500", "START 15")
    engine.expect_move(20, "BEGIN")
    asked = time.monotonic()
    engine.expect_move(20, "TURN 6,6")
    took_ms = (time.monotonic() - asked) * 1000
    if took_ms > 1500:
        raise EngineError(f"TURN took {took_ms:.0f} ms with a 500 ms turn time")


def threaded(engine):
    # An analysis of two lines on two threads that only YXSTOP ends, asked for as the board page
    # asks (search details on, no clock, no depth limit): search lines for both come before the
    # stop, and the move at once after it.
    engine.send("INFO SHOW_DETAIL 1", "INFO MAX_DEPTH 199", "INFO TIMEOUT_TURN 0",
                "INFO TIME_LEFT 0", "INFO THREAD_NUM 2")
    engine.send("YXBOARD", *STONES, "DONE", "YXNBEST 2")
    lines = []
    while not (any("multipv 1" in l for l in lines) and any("multipv 2" in l for l in lines)
               and sum("multipv" in l for l in lines) >= 4):
        line = engine.reply(20)
        if not line.startswith("MESSAGE"):
            raise EngineError(f"the analysis ended by itself with '{line}'")
        lines.append(line)
    asked = time.monotonic()
    move, _ = engine.expect_move(10, "YXSTOP")
    print(f"   YXSTOP answered with {move} in {(time.monotonic() - asked) * 1000:.0f} ms")
    # A table larger than the module can hold is refused: the engine keeps a smaller one and
    # plays on.
    engine.send("INFO SHOW_DETAIL 0", "INFO HASH_SIZE 2000000", "YXHASHCLEAR",
                "INFO TIMEOUT_TURN 500", "START 15")
    reply = engine.until(lambda l: not l.startswith("MESSAGE"), 60)[-1]
    if reply != "OK":
        raise EngineError(f"after a refused table: '{reply}' instead of OK")
    engine.expect_move(20, "BEGIN")


def single(engine):
    # Two lines of analysis, bounded by depth (nothing can stop this engine's search from
    # outside); asking for two threads leaves it with its one.
    engine.send("INFO SHOW_DETAIL 1", "INFO MAX_DEPTH 6", "INFO TIMEOUT_TURN 0",
                "INFO TIME_LEFT 0", "INFO THREAD_NUM 2")
    _, messages = engine.expect_move(60, "YXBOARD", *STONES, "DONE", "YXNBEST 2")
    if not any("multipv 2" in m for m in messages):
        raise EngineError("the analysis gave no second line: " + " | ".join(messages))


def play(work, command, then):
    with Engine(command, cwd=work, stderr=os.path.join(work, "stderr.txt")) as engine:
        first_exchange(engine)
        then(engine)
        engine.end()


if __name__ == "__main__":
    run_check(__doc__, {"threaded": lambda work, command: play(work, command, threaded),
                        "single": lambda work, command: play(work, command, single)})
