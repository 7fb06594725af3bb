#!/usr/bin/env python3
"""What the engine holds beside its transposition table: the figures behind the memory budget.

Usage: memory_beside_table.py ENGINE

Runs a fresh engine for each case with a 256 KiB table (INFO HASH_SIZE 256), gives it a position
of N stones that holds no five, lets it search for three seconds, and prints the peak resident
size (VmHWM in /proc/PID/status) in MiB. The cases: 1 and 2 search threads with the board
almost empty (what the process and each thread hold), and 20 to 300 stones (what each stone
adds on the boards that hold the game).
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../common"))
from tarvin_engine import Engine, is_move  # noqa: E402


def five(stones):
    for (x, y), c in stones.items():
        for dx, dy in ((1, 0), (0, 1), (1, 1), (1, -1)):
            if all(stones.get((x + k * dx, y + k * dy)) == c for k in range(5)):
                return True
    return False


def position(count, size):
    """count stones filled row by row in a pattern that makes no five, colours alternating."""
    stones = {}
    for y in range(size):
        for x in range(size):
            if len(stones) >= count:
                return stones
            colour = 1 + ((x // 2) + (y // 2) + y) % 2
            stones[(x, y)] = colour
            if five(stones):
                stones[(x, y)] = 3 - colour
            if five(stones):
                del stones[(x, y)]
    return stones


def peak_mib(engine, size, count, threads):
    lines = [f"START {size}", "INFO HASH_SIZE 256", f"INFO THREAD_NUM {threads}",
             "INFO TIMEOUT_TURN 3000", "INFO TIME_LEFT 1000000", "BOARD"]
    lines += [f"{x},{y},{c}" for (x, y), c in position(count, size).items()]
    lines.append("DONE")
    with Engine(engine, cwd="/tmp") as process:
        process.send(*lines)
        process.until(is_move)
        with open(f"/proc/{process.pid}/status") as status:
            peak = int(re.search(r"VmHWM:\s+(\d+)", status.read()).group(1))
        process.close()
    return peak / 1024


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    engine = sys.argv[1]
    print("threads stones board  peak MiB")
    for threads, size, count in ((1, 15, 2), (2, 15, 2), (1, 15, 20), (1, 15, 100), (1, 15, 180),
                                 (1, 20, 100), (1, 20, 300)):
        print(f"{threads:7} {count:6} {size:2}x{size:<2} {peak_mib(engine, size, count, threads):9.2f}")


if __name__ == "__main__":
    main()
