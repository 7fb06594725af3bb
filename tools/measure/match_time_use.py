#!/usr/bin/env python3
"""How an engine spread its match time over each game of a tarvin-match run.

Usage: match_time_use.py OUT_FOLDER [ENGINE_NAME]

Reads OUT_FOLDER/match.log, where tarvin-match keeps every MESSAGE line of the engines, and takes
the time of each move from the search line Tarvin sends with its move ("tm N", the milliseconds
its search took; in play it sends one such line a move). For each game and each
engine (or only ENGINE_NAME) it prints the moves, the total time used, the longest move and the
average move time in the first, middle and last third of the game's moves; then the same over
all games. The engine's own lines are its word: a move whose search printed nothing is missing.
"""
import collections
import re
import sys

LINE = re.compile(r"^game (\d+) (\S+): MESSAGE .*\btm (\d+)\b")


def moves_by_game(log_path, only):
    times = collections.defaultdict(list)  # (game, engine) -> [ms of each move]
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for line in log:
            m = LINE.match(line)
            if not m:
                continue
            game, name, tm = int(m.group(1)), m.group(2), int(m.group(3))
            if only and name != only:
                continue
            times[(game, name)].append(tm)
    return times


def thirds(values):
    n = len(values)
    cut = [0, n // 3, 2 * n // 3, n]
    return [sum(values[cut[i]:cut[i + 1]]) / max(cut[i + 1] - cut[i], 1) for i in range(3)]


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    only = sys.argv[2] if len(sys.argv) == 3 else None
    times = moves_by_game(sys.argv[1] + "/match.log", only)
    print("game engine        moves  used ms  longest  avg 1st/2nd/3rd third (ms)")
    totals = collections.defaultdict(list)
    for (game, name), ms in sorted(times.items()):
        a, b, c = thirds(ms)
        print(f"{game:4} {name:12} {len(ms):6} {sum(ms):8} {max(ms):8}  {a:7.0f} {b:7.0f} {c:7.0f}")
        totals[name].append(ms)
    for name, games in totals.items():
        used = [sum(g) for g in games]
        print(f"{name}: {len(games)} games, time used per game {min(used)}-{max(used)} ms, "
              f"longest move {max(max(g) for g in games)} ms")


if __name__ == "__main__":
    main()
