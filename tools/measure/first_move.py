#!/usr/bin/env python3
"""How long a fresh engine takes over its first move when a match runner starts it.

Usage: first_move.py ENGINE MAX_MEMORY PROCESSES [PAUSE_S]

Starts PROCESSES fresh engines one after another and sends each what tarvin-match sends at the
start of a game: START 15, the INFO settings with a 100 ms turn limit and INFO max_memory
MAX_MEMORY (which sizes the table anew), then, PAUSE_S seconds later (0 by default), a four-stone
BOARD. Prints the median, the 90th percentile and the slowest time from BOARD to the move, and
how many took over 200 ms (a timeout under a 100 ms tolerance).
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../common"))
from tarvin_engine import Engine, is_move  # noqa: E402


def first_move(engine_path, memory, pause):
    with Engine(engine_path, cwd="/tmp") as engine:
        engine.send("START 15")
        engine.until(lambda line: line == "OK")
        engine.send("INFO timeout_turn 100", "INFO timeout_match 100000000",
                    "INFO time_increment 0", f"INFO max_memory {memory}", "INFO rule 1")
        time.sleep(pause)
        start = time.monotonic()
        engine.send("INFO time_left 100000000", "BOARD", "7,7,1", "8,3,2", "11,11,1", "5,4,2",
                    "DONE")
        engine.until(is_move)
        took = (time.monotonic() - start) * 1000
        engine.close()
    return took


def main():
    engine, memory, count = os.path.abspath(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
    pause = float(sys.argv[4]) if len(sys.argv) > 4 else 0.0
    times = sorted(first_move(engine, memory, pause) for _ in range(count))
    print(f"{engine} max_memory {memory} pause {pause} s: median {times[count // 2]:.0f} ms,"
          f" 90th percentile {times[int(count * 0.9)]:.0f} ms, slowest {times[-1]:.0f} ms,"
          f" over 200 ms: {sum(t > 200 for t in times)} of {count}")


if __name__ == "__main__":
    main()
