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
import subprocess
import sys
import time


def first_move(engine, memory, pause):
    p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                         bufsize=1, cwd="/tmp")
    p.stdin.write("START 15\n")
    p.stdin.flush()
    while p.stdout.readline().strip() != "OK":
        pass
    p.stdin.write("INFO timeout_turn 100\nINFO timeout_match 100000000\nINFO time_increment 0\n"
                  f"INFO max_memory {memory}\nINFO rule 1\n")
    p.stdin.flush()
    time.sleep(pause)
    start = time.monotonic()
    p.stdin.write("INFO time_left 100000000\nBOARD\n7,7,1\n8,3,2\n11,11,1\n5,4,2\nDONE\n")
    p.stdin.flush()
    while True:
        line = p.stdout.readline().strip()
        if line == "" or ("," in line and not line.startswith(("MESSAGE", "DEBUG"))):
            break
    took = (time.monotonic() - start) * 1000
    p.stdin.write("END\n")
    p.stdin.flush()
    p.wait()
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
