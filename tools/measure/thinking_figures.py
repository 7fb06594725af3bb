#!/usr/bin/env python3
"""Timing figures of the engine's thinking, measured over pipes as a manager sees them.

Usage: thinking_figures.py ENGINE [GAME_RECORD ...]

  resize   INFO HASH_SIZE 524288 (a 256 MiB table) until its reply, the slowest of five
  stop     YXSTOP sent 500 ms into a search with a 60 s turn limit, until the move
  end      END sent 100 ms into a search, until the move and the exit
  rounds   300 TURN rounds, each sent the moment the previous move arrives: how many were answered
  search   for middle-game positions taken from tarvin-match game records (after 20, 30 and
           40 stones), at 1 s and 5 s per move: depth, nodes per second, and the time used
           (tm of the final information line) as a share of the turn limit
"""
import os
import random
import re
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../common"))
from tarvin_engine import Engine, is_move  # noqa: E402


def resize_ms(path):
    """The slowest of five replies to INFO HASH_SIZE that grows the table to 256 MiB, in ms."""
    engine = Engine(path)
    worst = 0.0
    for _ in range(5):
        engine.send("INFO HASH_SIZE 256")
        engine.until(lambda l: l.startswith("MESSAGE INFO HASH_SIZE"))
        t = time.monotonic()
        engine.send("INFO HASH_SIZE 524288")
        engine.until(lambda l: l.startswith("MESSAGE INFO HASH_SIZE"))
        worst = max(worst, time.monotonic() - t)
    engine.close()
    return worst * 1000


def resize(path):
    print(f"resize to a 256 MiB table: slowest of 5 replies {resize_ms(path):.1f} ms")


def stop_and_end(path):
    engine = Engine([path, "hash_size", "65536"])
    engine.send("START 15", "INFO TIMEOUT_TURN 60000", "INFO TIME_LEFT 100000000", "TURN 7,7")
    time.sleep(0.5)
    t = time.monotonic()
    engine.send("YXSTOP")
    engine.until(is_move)
    print(f"YXSTOP to move: {(time.monotonic() - t) * 1000:.1f} ms")
    engine.close()

    engine = Engine([path, "hash_size", "65536"])
    engine.send("START 15", "INFO TIMEOUT_TURN 2000", "INFO TIME_LEFT 100000000", "TURN 7,7")
    time.sleep(0.1)
    t = time.monotonic()
    engine.send("END")
    lines = engine.until(is_move)
    status = engine.wait()
    print(f"END during a search: move {lines[-1]!r} after {(time.monotonic() - t) * 1000:.0f} ms,"
          f" exit status {status}")


def turn_rounds(path, rounds=300):
    engine = Engine([path, "hash_size", "16384"])
    engine.send("START 15", "INFO TIMEOUT_TURN 30", "INFO TIME_LEFT 100000000")
    engine.until(lambda l: l == "OK")
    rng = random.Random(1)
    taken = {}

    def five(who):
        return any(all(taken.get((x + k * dx, y + k * dy)) == who for k in range(5))
                   for (x, y), c in taken.items() if c == who
                   for dx, dy in ((1, 0), (0, 1), (1, 1), (1, -1)))

    def reply():
        return engine.until(lambda l: not l.startswith("MESSAGE ") or "BAD COMMAND" in l)[-1]

    answered = 0
    while answered < rounds:
        free = [(x, y) for x in range(15) for y in range(15) if (x, y) not in taken]
        point = rng.choice(free)
        taken[point] = 2
        if len(free) < 40 or five(1) or five(2):
            # A new game before a five or a full board ends this one.
            engine.send("RESTART")
            assert reply() == "OK"
            taken.clear()
            continue
        engine.send(f"TURN {point[0]},{point[1]}")
        line = reply()
        if not is_move(line):
            break
        answered += 1
        x, y = map(int, line.split(","))
        taken[(x, y)] = 1
    engine.close()
    print(f"TURN sent the moment the move arrives: {answered} of {rounds} rounds answered")


def positions(records):
    found = []
    for record in records:
        with open(record) as f:
            lines = [l.strip() for l in f if l.strip() and not l.startswith("#")]
        size = lines[1].split()[1]
        stones = [l for l in lines if re.fullmatch(r"\d+,\d+", l)]
        for count in (20, 30, 40):
            if len(stones) > count + 5:
                found.append((f"{record.split('/')[-1]} after {count}", size, stones[:count]))
    return found


def search(path, records):
    for turn in (1000, 5000):
        shares = []
        for name, size, stones in positions(records):
            engine = Engine(path)
            engine.send(f"START {size.split(',')[0]}", "INFO MAX_MEMORY 268435456",
                        f"INFO TIMEOUT_TURN {turn}", "INFO TIMEOUT_MATCH 1000000000",
                        "INFO TIME_LEFT 1000000000", "BOARD")
            # The side to move owns the stones played at its parity.
            n = len(stones)
            for i, s in enumerate(stones):
                engine.send(f"{s},{1 if (n - i) % 2 == 0 else 2}")
            engine.send("DONE")
            lines = engine.until(is_move)
            engine.close()
            info = [l for l in lines if l.startswith("MESSAGE depth")][-1]
            m = re.search(r"depth (\d+)-(\d+) .* n/ms (\d+) tm (\d+)", info)
            depth, sel, nps, tm = m.group(1), m.group(2), int(m.group(3)), int(m.group(4))
            shares.append(tm / turn)
            print(f"{turn} ms  {name:28s} depth {depth}-{sel}  {nps * 1000:>9} nodes/s  tm {tm}")
        print(f"{turn} ms per move: time used {min(shares):.0%} to {max(shares):.0%} of the turn,"
              f" mean {sum(shares) / len(shares):.0%}")


if __name__ == "__main__":
    engine_path = sys.argv[1]
    resize(engine_path)
    stop_and_end(engine_path)
    turn_rounds(engine_path)
    if len(sys.argv) > 2:
        search(engine_path, sys.argv[2:])
