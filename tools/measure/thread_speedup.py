#!/usr/bin/env python3
"""Two search threads against one, on middle-game positions, as a manager sees it.

Usage: thread_speedup.py ENGINE GAME_RECORD [ROUNDS] [TURN_MS]

Takes the positions after 20, 30 and 40 stones of a tarvin-match game record (15 x 15) and
searches each for TURN_MS (5000 by default) with INFO THREAD_NUM 1 and with 2, one fresh
process each, alternating, ROUNDS times (1 by default). The engine is told it is driven by an
analysis GUI with details shown, so it sends a line at every finished depth. Prints, per
position: the nodes per second of the last line, and the time at which each thread count first
finished the deepest depth that both finished; with the ratios 2 threads : 1.
"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../common"))
from tarvin_engine import Engine, is_move  # noqa: E402

LINE = re.compile(r"MESSAGE depth (\d+)-\d+ .* n/ms (\d+) tm (\d+)")


def positions(record):
    with open(record) as f:
        lines = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    size = lines[0].split()[1].split(",")[0]
    stones = [l for l in lines if re.fullmatch(r"\d+,\d+", l)]
    return [(f"after {n}", size, stones[:n]) for n in (20, 30, 40) if len(stones) > n + 5]


def run(engine, size, stones, threads, turn):
    process = Engine(engine, cwd="/tmp", timeout=turn / 1000 + 30)
    n = len(stones)
    lines = [f"START {size}", "INFO MAX_MEMORY 268435456", f"INFO THREAD_NUM {threads}",
             f"INFO TIMEOUT_TURN {turn}", "INFO TIMEOUT_MATCH 1000000000",
             "INFO TIME_LEFT 1000000000", "INFO GUI_MODE 1", "INFO SHOW_DETAIL 1", "BOARD"]
    # The side to move owns the stones played at its parity.
    lines += [f"{s},{1 if (n - i) % 2 == 0 else 2}" for i, s in enumerate(stones)] + ["DONE"]
    process.send(*lines)
    seen = []
    while True:
        line = process.reply()
        m = LINE.match(line)
        if m:
            seen.append((int(m.group(1)), int(m.group(2)) * 1000, int(m.group(3))))
        elif is_move(line):
            break
    # Lines sent as the search stops (at its last time) report the depth the stop interrupted;
    # the others come at finished depths.
    end = seen[-1][2] if seen else 0
    first_at = {}
    for depth, _, tm in seen:
        if tm < end:
            first_at.setdefault(depth, tm)
    last_nps = seen[-1][1] if seen else 0
    process.close()
    return last_nps, first_at


def main():
    engine, record = os.path.abspath(sys.argv[1]), sys.argv[2]
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    turn = int(sys.argv[4]) if len(sys.argv) > 4 else 5000
    for name, size, stones in positions(record):
        for r in range(rounds):
            one_nps, one = run(engine, size, stones, 1, turn)
            two_nps, two = run(engine, size, stones, 2, turn)
            common = max(set(one) & set(two))
            print(f"{name} round {r + 1}: nodes/s 1 thread {one_nps}, 2 threads {two_nps}"
                  f" ({two_nps / max(one_nps, 1):.2f}x); depth {common} at {one[common]} ms"
                  f" and {two[common]} ms ({one[common] / max(two[common], 1):.2f}x)")


if __name__ == "__main__":
    main()
