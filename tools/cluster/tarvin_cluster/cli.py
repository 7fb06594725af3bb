"""tarvin-cluster's commands: sprt, selfplay and spsa."""
import argparse
import logging
import math
import os
import shlex
import shutil
import signal
import sys
import time

from tarvin_cluster import shipping, stats, tasks
from tarvin_cluster.runner import Journal, OrderedRun, TaskFailed, Throughput, driver_cpu_text

CHECKOUT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", ".."))
MAX_GAMES = 1000000  # tarvin-match's limit on --games
STARTED = time.time()  # when the driver started, for its share of the CPU


class Failure(Exception):
    """An error the user can act on: printed without a traceback, exit status 1."""


def say(text):
    print(text, flush=True)


# --- the cluster ------------------------------------------------------------------------------

def add_cluster_options(p):
    p.add_argument("--scheduler", help="address of a running scheduler, tcp://HOST:8786; without it a "
                   "local cluster is started")
    p.add_argument("--workers", type=int, default=os.cpu_count() or 1,
                   help="workers of the local cluster, one task each (default: one per core)")
    p.add_argument("--connect-timeout", type=float, default=10, help="seconds to reach the scheduler (default 10)")
    p.add_argument("--out", required=True, help="folder of the run's results file; the same command "
                   "with the same folder resumes a stopped run")


def connect(args):
    import cloudpickle
    from distributed import Client, LocalCluster
    logging.getLogger("distributed").setLevel(logging.ERROR)
    # A connection's timeout left behind when the client closes is no news to the user.
    logging.getLogger("asyncio").setLevel(logging.CRITICAL)
    # The workers need no copy of this program: the task code travels with the tasks.
    for module in (tasks, shipping):
        cloudpickle.register_pickle_by_value(module)
    if args.scheduler:
        try:
            return Client(args.scheduler, timeout=args.connect_timeout)
        except (OSError, TimeoutError) as e:
            raise Failure("cannot reach the scheduler at %s: %s" % (args.scheduler, e)) from None
    cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True, dashboard_address=None)
    return Client(cluster)


def worker_count(client):
    return max(1, len(client.scheduler_info().get("workers", {})))


def ship(client, paths):
    """Sends the files to every worker by content; returns their references by path."""
    files = {path: shipping.ShippedFile(path) for path in paths}
    client.register_worker_plugin(shipping.ShipFiles(list(files.values())))
    return {path: f.ref() for path, f in files.items()}


def program_path(word, what):
    path = word if "/" in word else shutil.which(word)
    if not path or not os.path.isfile(path):
        raise Failure("%s: no program %s" % (what, word))
    return os.path.abspath(path)


def default_program(name):
    return os.path.join(CHECKOUT, "build", name)


# --- matches ----------------------------------------------------------------------------------

def add_match_options(p, engines=True):
    if engines:
        p.add_argument("--engine1", required=True, help="program and arguments of the first engine")
        p.add_argument("--engine2", required=True, help="program and arguments of the second engine")
        p.add_argument("--name1")
        p.add_argument("--name2")
    p.add_argument("--match", default=default_program("tarvin-match"), help="the tarvin-match program")
    p.add_argument("--size", default="15")
    p.add_argument("--turn-time", type=int, default=1000)
    p.add_argument("--match-time", type=int, default=0)
    p.add_argument("--increment", type=int, default=0)
    p.add_argument("--tolerance", type=int, default=100)
    p.add_argument("--openings", help="openings file (default: the empty board)")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--max-memory", type=int, default=256 << 20)
    p.add_argument("--rule", type=int, default=8)
    p.add_argument("--start-time", type=int, default=10000)
    p.add_argument("--grace", type=int, default=1000)
    p.add_argument("--pairs-per-task", type=int, default=2, help="game pairs a task plays (default 2)")


def match_options(args):
    """tarvin-match's words for the board and the clocks, as given to the driver."""
    return ["--size", args.size, "--turn-time", str(args.turn_time), "--match-time", str(args.match_time),
            "--increment", str(args.increment), "--tolerance", str(args.tolerance),
            "--max-memory", str(args.max_memory), "--rule", str(args.rule),
            "--start-time", str(args.start_time), "--grace", str(args.grace)]


def task_split(pairs, per_task):
    """A match of `pairs` pairs as tasks of per_task pairs: task t is shard t + 1 of `count`."""
    count = max(1, math.ceil(pairs / per_task))
    while 2 * count * per_task > MAX_GAMES:
        count -= 1
    return count, 2 * count * per_task


def write_records(folder, result, games):
    os.makedirs(folder, exist_ok=True)
    for g in games:
        text = result["records"].get(g["game"], result["records"].get(str(g["game"])))
        if text is not None:
            with open(os.path.join(folder, "game-%07d.txt" % (g["game"] + 1)), "w") as f:
                f.write(text)


def failures_text(tally, names):
    parts = []
    for what, key in (("timeouts", "timeouts"), ("illegal moves", "illegal"), ("crashes", "crashes"),
                      ("start failures", "start_failures")):
        c = tally.failures[key]
        parts.append("%s: %s %d, %s %d" % (what, names[0], c[0], names[1], c[1]))
    return "; ".join(parts)


def sprt_command(args):
    sprt = None
    if args.sprt is not None:
        try:
            sprt = stats.Sprt.parse(args.sprt)
        except ValueError as e:
            raise Failure(str(e)) from None
    games = args.games or (MAX_GAMES if sprt else 2)
    if args.pairs_per_task < 1:
        raise Failure("--pairs-per-task must be at least 1")
    words = [shlex.split(args.engine1), shlex.split(args.engine2)]
    if not words[0] or not words[1]:
        raise Failure("both --engine1 and --engine2 are needed")
    programs = [program_path(w[0], "--engine%d" % (e + 1)) for e, w in enumerate(words)]
    names = [args.name1 or os.path.basename(programs[0]), args.name2 or os.path.basename(programs[1])]
    if names[0] == names[1]:
        names = [names[0] + "-1", names[1] + "-2"]
    match = program_path(args.match, "--match")
    paths = [match] + programs + ([os.path.abspath(args.openings)] if args.openings else [])
    for path in paths:
        if not os.path.isfile(path):
            raise Failure("no file %s" % path)
    task_count, match_games = task_split(games // 2, args.pairs_per_task)

    files = {path: shipping.ShippedFile(path) for path in paths}
    header = {"command": "sprt", "names": names, "engines": [[files[programs[e]].sha] + words[e][1:] for e in (0, 1)],
              "match": files[match].sha, "openings": files[paths[-1]].sha if args.openings else None,
              "options": match_options(args), "seed": args.seed, "games": games,
              "pairs_per_task": args.pairs_per_task, "sprt": sprt.words() if sprt else None}
    journal = Journal(os.path.join(args.out, "results.jsonl"))
    try:
        done = journal.open(header)
    except ValueError as e:
        raise Failure(str(e)) from None
    tally = stats.Tally()
    seen = set()
    verdict = None
    for entry in done:
        for g in entry["games"]:
            seen.add(g["game"])
            tally.add(g)
    if sprt and sum(tally.pairs):
        verdict = sprt.verdict(tally.pairs)
    start_task = len(done)
    say("match %s vs %s: %s%d games, tasks of %d pairs, seed %d%s" % (
        names[0], names[1], "up to " if sprt else "", games, args.pairs_per_task, args.seed,
        ", resumed after %d tasks (%d games)" % (start_task, tally.games) if start_task else ""))
    if sprt:
        say("SPRT logistic Elo [%g, %g], alpha %g, beta %g" % (sprt.elo0, sprt.elo1, sprt.alpha, sprt.beta))

    throughput = Throughput()
    records = os.path.join(args.out, "games")

    def progress(task_index):
        elo, error = tally.elo()
        line = "task %d: games %d, pairs %d, Elo %s" % (task_index + 1, tally.games, sum(tally.pairs),
                                                        stats.elo_text(elo, error))
        if sprt:
            line += ", LLR %+.2f (%+.2f, %+.2f)" % (sprt.llr(tally.pairs), sprt.lower, sprt.upper)
        say(line + ", " + throughput.text())

    def consume(result):
        nonlocal verdict
        throughput.add(result, len(result["games"]))
        counted = []
        for g in sorted(result["games"], key=lambda g: g["game"]):
            if tally.games >= games:
                break  # the last task may reach past --games
            if g["game"] in seen:
                raise RuntimeError("game %d came back twice" % (g["game"] + 1))
            counted.append(g)
            pair = tally.add(g)
            seen.add(g["game"])
            if sprt and pair is not None:
                verdict = sprt.verdict(tally.pairs)
                if verdict:
                    break  # as a one-machine test would: no game after the deciding pair counts
        write_records(records, result, counted)
        journal.append({"task": result["index"], "games": counted, "worker": result["worker"]})
        progress(result["index"])
        return verdict is not None or tally.games >= games

    interrupted = False
    if verdict is None and start_task < task_count and tally.games < games:
        client = connect(args)
        try:
            refs = ship(client, paths)
            engines = [{"program": refs[programs[e]], "args": words[e][1:], "name": names[e]} for e in (0, 1)]
            order = {"match": refs[match], "engines": engines, "openings": refs[paths[-1]] if args.openings else None,
                    "options": match_options(args), "games": match_games, "seed": args.seed,
                    "expect": 2 * args.pairs_per_task}

            def make_order(index):
                return dict(order, shard="%d/%d" % (index + 1, task_count))

            window = args.window or (lambda: 2 * worker_count(client) + 1)
            run = OrderedRun(client, tasks.match_task, make_order, start_task, task_count, window, consume)
            try:
                run.run()
            except KeyboardInterrupt:
                interrupted = True
        finally:
            journal.close()
            client.close()
    journal.close()
    elo, error = tally.elo()
    say("%s vs %s: %d games, %d wins, %d draws, %d losses" % (names[0], names[1], tally.games, tally.wins,
                                                          tally.draws, tally.losses))
    say("Pairs by %s's points 0, 0.5, 1, 1.5, 2: %s (%d pairs)" % (names[0], " ".join(map(str, tally.pairs)),
                                                                   sum(tally.pairs)))
    say("Elo difference %s - %s: %s (95%%)" % (names[0], names[1], stats.elo_text(elo, error)))
    if sprt:
        state = {"H1": ": H1 accepted", "H0": ": H0 accepted"}.get(verdict, "")
        say("SPRT: LLR %+.2f, bounds %+.2f %+.2f%s" % (sprt.llr(tally.pairs), sprt.lower, sprt.upper, state))
    say(failures_text(tally, names).capitalize())
    say(driver_cpu_text(STARTED))
    if interrupted:
        say("interrupted: the results file holds every counted task; run the same command to go on")
        return 130
    return 0


# --- self-play --------------------------------------------------------------------------------

def read_positions(path):
    """An earlier run's output: (keys of its positions, the next game's number). A game cut off
    before its G line is dropped from the file."""
    keys, next_game = set(), 0
    if not os.path.exists(path):
        return keys, next_game
    with open(path) as f:
        lines = f.read().split("\n")
    kept, pending = [], []
    for line in lines:
        if line.startswith("P "):
            pending.append(line)
        elif line.startswith("G "):
            kept += pending + [line]
            pending = []
            next_game = int(line.split()[1]) + 1
    for line in kept:
        if line.startswith("P "):
            keys.add(line.split()[1])
    with open(path, "w") as f:
        f.write("".join(line + "\n" for line in kept))
    return keys, next_game


def merge_positions(text, keys):
    """The task's games with the positions met before left out (every G line is kept)."""
    out = []
    for line in text.splitlines():
        if line.startswith("P "):
            key = line.split()[1]
            if key in keys:
                continue
            keys.add(key)
        if line.startswith(("P ", "G ")):
            out.append(line + "\n")
    return "".join(out)


def selfplay_command(args):
    program = program_path(args.selfplay, "--selfplay")
    paths = [program, os.path.abspath(args.openings15), os.path.abspath(args.openings20)]
    for path in paths:
        if not os.path.isfile(path):
            raise Failure("no file %s" % path)
    os.makedirs(args.out, exist_ok=True)
    output = os.path.join(args.out, "selfplay.txt")
    keys, first = read_positions(output)
    if first >= args.games:
        say("all %d games are in %s" % (args.games, output))
        return 0
    starts = list(range(first, args.games, args.games_per_task))
    say("self-play games %d to %d, %d a task, %d nodes a move%s" % (
        first + 1, args.games, args.games_per_task, args.nodes, ", resumed" if first else ""))
    throughput = Throughput()
    counts = {"games": first, "positions": len(keys)}
    interrupted = False
    with open(output, "a") as out:
        def consume(result):
            throughput.add(result, result["games"])
            out.write(merge_positions(result["text"], keys))
            out.flush()
            os.fsync(out.fileno())
            counts["games"] += result["games"]
            say("games %d/%d, positions %d, %s" % (counts["games"], args.games, len(keys), throughput.text()))
            return False

        client = connect(args)
        try:
            refs = ship(client, paths)

            def make_order(index):
                return {"program": refs[program], "openings15": refs[paths[1]], "openings20": refs[paths[2]],
                        "first": starts[index], "end": min(starts[index] + args.games_per_task, args.games),
                        "nodes": args.nodes, "seed": args.seed}

            window = lambda: 2 * worker_count(client) + 1
            try:
                OrderedRun(client, tasks.selfplay_task, make_order, 0, len(starts), window, consume).run()
            except KeyboardInterrupt:
                interrupted = True
        finally:
            client.close()
    say("%d games, %d positions in %s; %s" % (counts["games"], len(keys), output, driver_cpu_text(STARTED)))
    return 130 if interrupted else 0


# --- SPSA -------------------------------------------------------------------------------------

def spsa_command(args):
    from tarvin_cluster import plot, spsa

    try:
        params = [spsa.Param.parse(p) for p in args.param]
    except ValueError as e:
        raise Failure(str(e)) from None
    if not params:
        raise Failure("name at least one --param")
    words = shlex.split(args.engine)
    program = program_path(words[0], "--engine")
    match = program_path(args.match, "--match")
    paths = [match, program] + ([os.path.abspath(args.openings)] if args.openings else [])
    big_a = args.big_a if args.big_a is not None else args.steps / 10
    tuner = spsa.Spsa(params, rate=args.rate, big_a=big_a, alpha=args.alpha, gamma=args.gamma, seed=args.seed)
    extra = words[1:] + (["COMMANDS", "INFO#MAX_NODE#%d" % args.nodes] if args.nodes else [])
    files = {path: shipping.ShippedFile(path) for path in paths}
    window = args.window or 2 * args.workers + 1
    header = {"command": "spsa", "engine": [files[program].sha] + extra, "match": files[match].sha,
              "openings": files[paths[-1]].sha if args.openings else None, "options": match_options(args),
              "params": [p.fields() for p in params], "steps": args.steps, "rate": args.rate, "A": big_a,
              "alpha": args.alpha, "gamma": args.gamma, "seed": args.seed, "window": window,
              "pairs_per_task": args.pairs_per_task, "integer": not args.real}
    journal = Journal(os.path.join(args.out, "spsa.jsonl"))
    try:
        steps = journal.open(header)
    except ValueError as e:
        raise Failure(str(e)) from None
    names = [p.name for p in params]
    run = spsa.Steps(tuner, window, [s["theta"] for s in steps])
    pairs = [0, 0, 0, 0, 0]
    for s in steps:
        pairs = [a + b for a, b in zip(pairs, s["pairs"])]
    png = os.path.join(args.out, "spsa.png")
    say("SPSA of %s over %d steps, %d pairs a step, window %d%s" % (
        ", ".join(names), args.steps, args.pairs_per_task, window, ", resumed after %d steps" % len(steps) if steps else ""))
    throughput = Throughput()
    task_count, match_games = task_split(args.steps * args.pairs_per_task, args.pairs_per_task)

    def consume(result):
        k = result["index"]
        throughput.add(result, len(result["games"]))
        tally = stats.Tally()
        for g in result["games"]:
            tally.add(g)
        points = tally.wins - tally.losses  # of the plus point, over the task's games
        played = run.played_at(k)
        theta = run.apply(k, points)
        for i in range(5):
            pairs[i] += tally.pairs[i]
        journal.append({"step": k, "theta_played": list(played), "delta": list(tuner.delta(k)),
                        "pairs": tally.pairs, "result": points, "theta": list(theta), "worker": result["worker"]})
        elo, error = stats.pair_elo(pairs)
        say("step %d/%d: %s, result %+d, plus vs minus Elo %s, %s" % (
            k + 1, args.steps, " ".join("%s=%.2f" % (n, v) for n, v in zip(names, theta)), points,
            stats.elo_text(elo, error), throughput.text()))
        if (k + 1) % args.plot_every == 0:
            plot.draw_spsa(journal.path, png)
        return False

    interrupted = False
    if len(steps) < args.steps:
        client = connect(args)
        try:
            refs = ship(client, paths)

            def make_order(k):
                plus, minus = run.points(k)
                engines = [{"program": refs[program], "name": side,
                            "args": words[1:] + spsa.engine_words(names, point, not args.real)
                            + (["COMMANDS", "INFO#MAX_NODE#%d" % args.nodes] if args.nodes else [])}
                           for side, point in (("plus", plus), ("minus", minus))]
                return {"match": refs[match], "engines": engines,
                        "openings": refs[paths[-1]] if args.openings else None, "options": match_options(args),
                        "games": match_games, "seed": args.seed, "shard": "%d/%d" % (k + 1, task_count),
                        "expect": 2 * args.pairs_per_task}

            try:
                OrderedRun(client, tasks.match_task, make_order, len(steps), args.steps, window, consume).run()
            except KeyboardInterrupt:
                interrupted = True
        finally:
            journal.close()
            client.close()
    journal.close()
    plot.draw_spsa(journal.path, png)
    theta = run.theta()
    say("theta after %d steps: %s" % (len(run.thetas), " ".join("%s=%.3f" % (n, v) for n, v in zip(names, theta))))
    say("plot: %s; %s" % (png, driver_cpu_text(STARTED)))
    return 130 if interrupted else 0


# --- the command line -------------------------------------------------------------------------

def parser():
    top = argparse.ArgumentParser(prog="tarvin-cluster", description="Matches, self-play and tuning as tasks "
                                  "on a Dask cluster (tools/cluster/README.md).")
    commands = top.add_subparsers(dest="command", required=True)

    p = commands.add_parser("sprt", help="a match, or an SPRT, between two engines")
    add_match_options(p)
    add_cluster_options(p)
    p.add_argument("--games", type=int, help="games at most (default 2, with --sprt 1000000)")
    p.add_argument("--sprt", nargs="*", metavar="WORD", help="elo0=0 elo1=5 alpha=0.05 beta=0.05, any of them")
    p.add_argument("--window", type=int, help="tasks submitted ahead of the count (default 2 per worker + 1)")
    p.set_defaults(run=sprt_command)

    p = commands.add_parser("selfplay", help="tarvin-selfplay's games as tasks, gathered into one file")
    add_cluster_options(p)
    p.add_argument("--selfplay", default=default_program("tarvin-selfplay"), help="the tarvin-selfplay program")
    p.add_argument("--games", type=int, required=True)
    p.add_argument("--games-per-task", type=int, default=10)
    p.add_argument("--nodes", type=int, default=2000)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--openings15", default=os.path.join(CHECKOUT, "tools/openings/caro15.txt"))
    p.add_argument("--openings20", default=os.path.join(CHECKOUT, "tools/openings/caro20.txt"))
    p.set_defaults(run=selfplay_command)

    p = commands.add_parser("spsa", help="tunes named engine parameters by SPSA")
    p.add_argument("--engine", required=True, help="program and arguments; each side gets SET name=value words")
    p.add_argument("--param", action="append", default=[], metavar="NAME=START,MIN,MAX,C",
                   help="a parameter, its range and its perturbation c at the first step (repeat)")
    p.add_argument("--steps", type=int, default=1000)
    p.add_argument("--rate", type=float, default=1.0, help="a result of one point moves a parameter by "
                   "rate * c / 2 at the first step (default 1)")
    p.add_argument("--big-a", type=float, help="stability constant A of the step size (default steps / 10)")
    p.add_argument("--alpha", type=float, default=0.602)
    p.add_argument("--gamma", type=float, default=0.101)
    p.add_argument("--nodes", type=int, help="node limit per move of both sides (INFO MAX_NODE)")
    p.add_argument("--real", action="store_true", help="send real values (default: rounded to whole numbers)")
    p.add_argument("--window", type=int, help="steps in flight; fixed for the run (default 2 per worker + 1)")
    p.add_argument("--plot-every", type=int, default=10)
    add_match_options(p, engines=False)
    add_cluster_options(p)
    p.set_defaults(run=spsa_command)
    return top


def _interrupt(signum, frame):
    raise KeyboardInterrupt  # a terminated driver stops as it does on Ctrl-C


def main(argv=None):
    global STARTED
    STARTED = time.time()
    args = parser().parse_args(argv)
    # Also when started in the background, where a shell leaves SIGINT ignored.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    signal.signal(signal.SIGTERM, _interrupt)
    try:
        return args.run(args)
    except (Failure, TaskFailed) as e:
        print("tarvin-cluster: %s" % e, file=sys.stderr)
        return 1
