"""What a task does on its worker: runs tarvin-match or tarvin-selfplay from the shipped copies
and sends back what they wrote. Everything here runs on the workers."""
import ctypes
import glob
import os
import shlex
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from tarvin_cluster.shipping import locate

STOP_POLL_S = 2.0


def _die_with_parent():
    # The program gets SIGTERM when the worker dies (tarvin-match then ends its engines), so a
    # killed worker leaves nothing playing behind it.
    try:
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def _worker_address():
    try:
        from distributed import get_worker
        return get_worker().address
    except ValueError:
        return "local"


def _stop_requested(event):
    if event is None:
        return False
    try:
        return event.is_set()
    except Exception:  # scheduler gone: the task is lost anyway
        return False


def _run(argv, folder, stop_name):
    """Runs argv inside folder; returns (exit status, standard error text), or None when the
    driver asked the tasks to stop."""
    event = None
    if stop_name:
        from distributed import Event
        event = Event(stop_name)
    with open(os.path.join(folder, "stdout.txt"), "wb") as out, open(os.path.join(folder, "stderr.txt"), "wb") as err:
        proc = subprocess.Popen(argv, cwd=folder, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                preexec_fn=_die_with_parent)
        try:
            next_check = time.monotonic() + STOP_POLL_S
            while True:
                try:
                    proc.wait(timeout=0.2)
                    break
                except subprocess.TimeoutExpired:
                    pass
                if time.monotonic() >= next_check:
                    next_check = time.monotonic() + STOP_POLL_S
                    if _stop_requested(event):
                        proc.terminate()
                        proc.wait()
                        return None
        except BaseException:
            proc.terminate()
            proc.wait()
            raise
    with open(os.path.join(folder, "stderr.txt"), errors="replace") as f:
        return proc.returncode, f.read()


def parse_results(text):
    """The game lines of a tarvin-match results file as dicts: game (from 0), opening, black (0
    when the first engine had black), winner (0 black, 1 white, -1 draw) and reason."""
    games = []
    for line in text.splitlines():
        words = line.split()
        if len(words) < 8 or words[0] != "game":
            continue
        score = words[7]
        games.append({
            "game": int(words[1]) - 1,
            "opening": int(words[3]),
            "black": int(words[5]) - 1,
            "winner": 0 if score == "1-0" else 1 if score == "0-1" else -1,
            "reason": " ".join(words[8:]),
        })
    return games


def command_text(words):
    """An engine command for tarvin-match's --engine option (it keeps quoted blanks in a word)."""
    return " ".join(shlex.quote(w) for w in words)


def match_task(order):
    """Plays order's game pairs with tarvin-match: the pairs of shard order['shard'] of a match of
    order['games'] games. Returns the games, their records and where and when they were played;
    {'stopped': True} when the driver stopped the run first."""
    started = time.time()
    folder = tempfile.mkdtemp(prefix="tarvin-task-")
    try:
        match = locate(order["match"])
        argv = [match]
        for e, engine in enumerate(order["engines"]):
            argv += ["--engine%d" % (e + 1), command_text([locate(engine["program"])] + engine["args"]),
                     "--name%d" % (e + 1), engine["name"]]
        if order.get("openings"):
            argv += ["--openings", locate(order["openings"])]
        argv += list(order["options"]) + ["--games", str(order["games"]), "--shard", order["shard"],
                                         "--seed", str(order["seed"]), "--out", os.path.join(folder, "out")]
        ran = _run(argv, folder, order.get("stop"))
        if ran is None:
            return {"index": order["index"], "stopped": True}
        status, errors = ran
        if status != 0:
            raise RuntimeError("tarvin-match ended with status %d on %s: %s" % (status, socket.gethostname(),
                                                                                errors.strip()[-2000:]))
        with open(os.path.join(folder, "out", "results.txt")) as f:
            games = parse_results(f.read())
        if len(games) != order["expect"]:
            raise RuntimeError("tarvin-match played %d games of %d" % (len(games), order["expect"]))
        records = {}
        for path in glob.glob(os.path.join(folder, "out", "game-*.txt")):
            with open(path, errors="replace") as f:
                records[int(os.path.basename(path)[5:-4]) - 1] = f.read()
        return {"index": order["index"], "games": games, "records": records, "worker": _worker_address(),
                "started": started, "finished": time.time()}
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def selfplay_task(order):
    """Plays self-play games order['first'] to order['end'] - 1 with tarvin-selfplay; returns the
    text it wrote."""
    started = time.time()
    folder = tempfile.mkdtemp(prefix="tarvin-task-")
    try:
        argv = [locate(order["program"]), "--out", os.path.join(folder, "positions.txt"),
                "--first", str(order["first"]), "--games", str(order["end"]), "--nodes", str(order["nodes"]),
                "--seed", str(order["seed"]), "--openings15", locate(order["openings15"]),
                "--openings20", locate(order["openings20"])]
        ran = _run(argv, folder, order.get("stop"))
        if ran is None:
            return {"index": order["index"], "stopped": True}
        status, errors = ran
        if status != 0:
            raise RuntimeError("tarvin-selfplay ended with status %d on %s: %s" % (
                status, socket.gethostname(), errors.strip()[-2000:]))
        with open(os.path.join(folder, "positions.txt")) as f:
            text = f.read()
        return {"index": order["index"], "text": text, "games": order["end"] - order["first"],
                "worker": _worker_address(), "started": started, "finished": time.time()}
    finally:
        shutil.rmtree(folder, ignore_errors=True)
