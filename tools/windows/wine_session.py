#!/usr/bin/env python3
"""The Windows engine's protocol sessions under Wine over pipes, for tools/windows/check.sh.

Usage: wine_session.py protocol|database WORK COMMAND...

Runs COMMAND (Wine and the executable) in the folder WORK with "\\r\\n" line ends, as a Windows
manager sends them; every line read back must end in exactly one "\\r" before its "\\n".
  protocol  ABOUT, START, BEGIN, TURN, BOARD, YXNBEST stopped by YXSTOP, END with status 0;
  database  a round trip through a path with a drive letter and backslashes: a search fills it,
            INFO USEDATABASE 0 saves it, a fresh process loads it and answers
            YXQUERYDATABASEALL with the same records (printed).
Exits 1 with the reason on the first failed check.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../common"))
from tarvin_engine import Engine, EngineError, run_check  # noqa: E402

POSITION = ("7,7,1", "8,8,2", "8,7,1", "5,9,2")


def engine_in(work, command):
    return Engine(command, cwd=work, stderr=subprocess.DEVNULL, crlf=True)


def protocol(work, command):
    with engine_in(work, command) as engine:
        engine.expect(r'^name="Tarvin", version="[^"]+", ', 30, "ABOUT")
        engine.expect("^OK$", 10, "START 15")
        engine.send("INFO TIMEOUT_TURN 500", "INFO TIMEOUT_MATCH 100000", "INFO TIME_LEFT 100000")
        engine.expect_move(20, "BEGIN")
        engine.expect_move(20, "TURN 6,6")
        engine.expect_move(20, "BOARD", *POSITION, "DONE")
        # A long analysis that only YXSTOP ends.
        engine.send("INFO TIMEOUT_TURN 600000")
        engine.expect_move(20, "YXNBEST 2", "YXSTOP")
        engine.end()


def query_database(engine):
    """The answer lines about the moves from the position."""
    engine.send("YXQUERYDATABASEALL", *(stone.rsplit(",", 1)[0] for stone in POSITION), "DONE")
    return engine.until(lambda line: line == "MESSAGE DATABASE DONE", 10)


def database(work, command):
    # Wine's drive Z: is the Linux root, so this names WORK/Round Trip.db.
    path = os.path.join(os.path.abspath(work), "Round Trip.db")
    windows_path = "Z:" + path.replace("/", "\\")
    with engine_in(work, command) as engine:
        engine.send("INFO USEDATABASE 1", "YXSETDATABASE", windows_path)
        engine.expect("^OK$", 30, "START 15")
        engine.send("INFO TIMEOUT_TURN 300", "INFO TIME_LEFT 100000")
        engine.expect_move(20, "BOARD", *POSITION, "DONE")
        engine.send("YXBOARD", *POSITION, "DONE")
        first = query_database(engine)
        # Switching the database off saves it.
        engine.send("INFO USEDATABASE 0")
        engine.expect("^UNKNOWN PING$", 10, "PING")
        engine.end()
    if not os.path.exists(path) or os.path.getsize(path) == 0:
        raise EngineError(f"no database file at {path}")
    if not any(re.match(r"MESSAGE DATABASE [0-9]", line) for line in first):
        raise EngineError("the search left no record: " + " | ".join(first))

    with engine_in(work, command) as engine:
        engine.send("YXSETDATABASE", windows_path, "INFO USEDATABASE 1")
        engine.expect("^OK$", 30, "START 15")
        engine.send("YXBOARD", *POSITION, "DONE")
        second = query_database(engine)
        engine.end()
    if first != second:
        raise EngineError(f"a fresh process answers otherwise: {first} / {second}")
    print("\n".join(second))


if __name__ == "__main__":
    run_check(__doc__, {"protocol": protocol, "database": database})
