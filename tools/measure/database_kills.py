#!/usr/bin/env python3
"""Kills the engine while it saves its database, round after round, and counts the records lost.

Usage: database_kills.py ENGINE [ROUNDS [SEED]]     (50 rounds and seed 1 unless given)

Every round starts ENGINE in one scratch folder, opens the same database file with
YXSETDATABASE, plays three short searches from random positions with INFO USEDATABASE 1, sends
INFO USEDATABASE 0 (which saves) and kills the process with SIGKILL 0-10 ms later, as a
tournament manager that kills engines at the end of a game does. After the rounds one last
engine opens the database, searches once more and ends normally, so that its file shows what a
fresh engine found.

A record is lost when its key was in a complete file at the database's path after some round
and is missing from that last file. The script prints one line per round (records at the path,
or "missing", and the leftovers beside it), then the totals; its exit status is 1 when a record
was lost.
"""
import os
import random
import struct
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../common"))
from tarvin_engine import Engine, is_move  # noqa: E402


def keys_of(path):
    """The keys of the complete records of a database file; None when there is no file."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None
    keys = []
    if len(data) < 4:
        return keys
    (stated,) = struct.unpack_from("<I", data, 0)
    at = 4
    for _ in range(stated):
        if at + 2 > len(data):
            break
        (key_length,) = struct.unpack_from("<H", data, at)
        if at + 4 + key_length > len(data):
            break
        key = data[at + 2:at + 2 + key_length]
        (value_length,) = struct.unpack_from("<H", data, at + 2 + key_length)
        end = at + 4 + key_length + value_length
        if end > len(data):
            break
        keys.append(key)
        at = end
    return keys


def search(engine, rng):
    """One short search from four random stones near the centre."""
    cells = rng.sample([(x, y) for x in range(4, 11) for y in range(4, 11)], 4)
    engine.send("BOARD", *[f"{x},{y},{1 + i % 2}" for i, (x, y) in enumerate(cells)], "DONE")
    engine.until(is_move)


def open_database(engine_path, folder, database):
    engine = Engine(engine_path, cwd=folder)
    engine.send("YXSETDATABASE", database, "INFO USEDATABASE 1", "START 15",
                "INFO TIMEOUT_TURN 40", "INFO TIME_LEFT 100000000")
    return engine


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    engine_path = os.path.abspath(sys.argv[1])
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 50
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 1)

    with tempfile.TemporaryDirectory(prefix="tarvin-kills-") as folder:
        database = os.path.join(folder, "kills.db")
        seen = set()          # keys found in a complete file at the path after some round
        missing_rounds = 0    # rounds that ended without a file at the path
        shrunk_rounds = 0     # rounds after which the path held fewer records than seen before
        cut_rounds = 0        # rounds whose kill left a save's leftovers behind
        for round_number in range(1, rounds + 1):
            engine = open_database(engine_path, folder, database)
            for _ in range(3):
                search(engine, rng)
            engine.send("INFO USEDATABASE 0")
            time.sleep(rng.uniform(0, 0.010))
            engine.kill()

            keys = keys_of(database)
            leftovers = [s for s in (".tmp", ".bak.new") if os.path.exists(database + s)]
            cut_rounds += bool(leftovers)
            if keys is None:
                missing_rounds += 1
                state = "missing"
            else:
                if len(set(keys)) < len(seen):
                    shrunk_rounds += 1
                seen.update(keys)
                state = f"{len(keys)} records"
            print(f"round {round_number:3d}: path {state}"
                  + (f", left beside it: {' '.join(leftovers)}" if leftovers else ""))

        # A fresh engine opens the database, adds a search and saves on a clean end.
        engine = open_database(engine_path, folder, database)
        search(engine, rng)
        engine.close()
        final = set(keys_of(database) or [])
        lost = len(seen - final)
        print(f"{rounds} rounds: {len(seen)} records were saved at the path, the last engine's "
              f"file holds {len(final)}; lost {lost}; rounds ending with no file at the path "
              f"{missing_rounds}, with fewer records there than before {shrunk_rounds}; "
              f"kills that left a save's leftovers {cut_rounds}")
        return 1 if lost else 0


if __name__ == "__main__":
    sys.exit(main())
