#!/usr/bin/env python3
"""How fast a fresh engine answers its first moves on a short turn limit.

Usage: fresh_turns.py ENGINE [PROCESSES]

Starts PROCESSES fresh engines (10 by default) one after another, each with INFO timeout_turn 100
and INFO max_memory 367001600 on a 15 x 15 board, and sends BEGIN and then three TURNs, each the
moment the previous move arrived. Prints the time from each command to its move and the slowest.
"""
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../common"))
from tarvin_engine import Engine, is_move  # noqa: E402


def main():
    engine_path = sys.argv[1]
    processes = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    worst = 0.0
    late = 0
    for run in range(processes):
        engine = Engine(engine_path)
        engine.expect("^OK$", 30, "START 15")
        engine.send("INFO timeout_turn 100", "INFO max_memory 367001600",
                    "INFO time_left 100000000")
        times = []
        stones = set()
        command = "BEGIN"
        for _ in range(4):
            asked = time.monotonic()
            engine.send(command)
            move = engine.until(is_move)[-1]
            took = (time.monotonic() - asked) * 1000
            times.append(took)
            stones.add(move)
            x, y = map(int, move.split(","))
            # The opponent answers next to the engine's stone, on a free point.
            for dx, dy in ((1, 0), (0, 1), (1, 1), (-1, 0), (0, -1), (-1, -1), (1, -1), (-1, 1)):
                reply = f"{x + dx},{y + dy}"
                if 0 <= x + dx < 15 and 0 <= y + dy < 15 and reply not in stones:
                    break
            stones.add(reply)
            command = "TURN " + reply
        engine.close(timeout=10)
        worst = max(worst, max(times))
        late += sum(t > 100 for t in times)
        print(f"process {run + 1}: " + " ".join(f"{t:.0f}" for t in times) + " ms")
    print(f"slowest {worst:.0f} ms; {late} of {4 * processes} moves over 100 ms")


if __name__ == "__main__":
    main()
