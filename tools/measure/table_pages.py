#!/usr/bin/env python3
"""How a fresh engine's table pages affect its speed, measured over pipes.

Usage: table_pages.py ENGINE [ENGINE2 ...] --record GAME_RECORD [--rounds N]

  position  the first 38 stones of the game record on 15 x 15, searched 5 s by a fresh process
            with the default table and by one with INFO MAX_MEMORY 67108864, alternating, and
            by the default-table process once more after YXHASHCLEAR (its pages all in):
            nodes/ms of the final search line, the process's system and user time over the
            search and the search thread's own system time (from /proc), and the peak RSS
            (VmHWM)
  first     time from the process start to the answer of START 15, slowest of 10
  resize    INFO HASH_SIZE 524288 (a 256 MiB table) until its reply, slowest of 5
"""
import os
import re
import sys
import time

from thinking_figures import resize_ms

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../common"))
from tarvin_engine import Engine, is_move  # noqa: E402

TICK = os.sysconf("SC_CLK_TCK")


def times(engine):
    """The engine's user and system processor time so far, in seconds."""
    fields = open(f"/proc/{engine.pid}/stat").read().rsplit(")", 1)[1].split()
    return int(fields[11]) / TICK, int(fields[12]) / TICK


def thread_times(engine):
    """utime and stime of every thread of the engine still alive, by thread id."""
    result = {}
    for tid in os.listdir(f"/proc/{engine.pid}/task"):
        try:
            fields = open(f"/proc/{engine.pid}/task/{tid}/stat").read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        result[tid] = (int(fields[11]) / TICK, int(fields[12]) / TICK)
    return result


def peak_rss_mib(engine):
    for line in open(f"/proc/{engine.pid}/status"):
        if line.startswith("VmHWM:"):
            return int(line.split()[1]) / 1024
    return 0


def stones_of(record, count):
    with open(record) as f:
        lines = [l.strip() for l in f if l.strip() and not l.startswith("#")]
    return [l for l in lines if re.fullmatch(r"\d+,\d+", l)][:count]


def search_once(engine, stones):
    """Searches the position on a running engine: nodes/ms, system and user time of the process
    and of the search thread, and the depth of the final line."""
    u0, s0 = times(engine)
    t0 = thread_times(engine)
    n = len(stones)
    engine.send("BOARD", *[f"{s},{1 if (n - i) % 2 == 0 else 2}" for i, s in enumerate(stones)],
                "DONE")
    lines = engine.until(is_move)
    u1, s1 = times(engine)
    t1 = thread_times(engine)
    # The search thread: the one that used the most processor time over the search.
    deltas = {tid: (u - t0.get(tid, (0, 0))[0], st - t0.get(tid, (0, 0))[1])
              for tid, (u, st) in t1.items()}
    search_user, search_sys = max(deltas.values())
    info = [l for l in lines if l.startswith("MESSAGE depth")][-1]
    nps = int(re.search(r"n/ms (\d+)", info).group(1))
    depth = re.search(r"depth (\S+)", info).group(1)
    return nps, s1 - s0, u1 - u0, depth, search_sys


def position(path, stones, memory):
    """Figures of a fresh process's search, and with the default table those of a second search
    after YXHASHCLEAR as well."""
    engine = Engine(path, cwd="/tmp")
    setup = ["START 15", "INFO TIMEOUT_TURN 5000", "INFO TIMEOUT_MATCH 1000000000",
             "INFO TIME_LEFT 1000000000"]
    if memory:
        setup.append(f"INFO MAX_MEMORY {memory}")
    engine.send(*setup)
    engine.until(lambda l: l == "OK")
    runs = [search_once(engine, stones)]
    if not memory:
        engine.send("YXHASHCLEAR", "START 15")
        engine.until(lambda l: l == "OK")
        runs.append(search_once(engine, stones))
    rss = peak_rss_mib(engine)
    engine.close()
    return runs, rss


def first_reply(path):
    worst = 0.0
    for _ in range(10):
        t = time.monotonic()
        engine = Engine(path, cwd="/tmp")
        engine.send("START 15")
        engine.until(lambda l: l == "OK")
        worst = max(worst, time.monotonic() - t)
        engine.close()
    return worst * 1000


def main():
    args = sys.argv[1:]
    record = args[args.index("--record") + 1]
    rounds = int(args[args.index("--rounds") + 1]) if "--rounds" in args else 2
    engines = [a for i, a in enumerate(args)
               if not a.startswith("--") and (i == 0 or not args[i - 1].startswith("--"))]
    stones = stones_of(record, 38)
    print(f"position: first {len(stones)} stones of {record}, 15 x 15, 5 s per search")
    for r in range(rounds):
        for path in engines:
            for memory, names in ((0, ("default table", "default, pages in")),
                                  (67108864, ("max_memory 64 MiB",))):
                runs, rss = position(path, stones, memory)
                for name, (nps, sys_s, user_s, depth, search_sys) in zip(names, runs):
                    print(f"  round {r + 1} {os.path.basename(path)}: {name:18s} {nps:5d}"
                          f" nodes/ms  depth {depth:6s} process sys {sys_s:.2f} s"
                          f" user {user_s:.2f} s, search thread sys {search_sys:.2f} s,"
                          f" peak RSS {rss:.0f} MiB", flush=True)
    for path in engines:
        print(f"{path}: first reply (START 15) slowest of 10: {first_reply(path):.1f} ms;"
              f" resize to 256 MiB slowest of 5: {resize_ms(path):.1f} ms", flush=True)


if __name__ == "__main__":
    main()
