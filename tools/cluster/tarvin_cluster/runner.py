"""The driver's side of a run: tasks submitted in order, results counted in that order, and the
results file a stopped driver resumes from."""
import json
import os
import resource
import sys
import time
import uuid

from distributed import Event, as_completed


class TaskFailed(Exception):
    """A task ended with an error of its own (not a lost worker: the scheduler reruns those)."""


class Journal:
    """A results file of JSON lines: a header line, then one line per counted task. Every line is
    flushed to disk before the next task is counted, so a driver that dies leaves at most one
    unfinished last line, which the next run drops."""

    def __init__(self, path):
        self.path = path
        self.entries = []
        self._file = None

    def open(self, header):
        """Reads an earlier run's lines (its header must equal this one) and opens the file for
        more. Raises ValueError when the file belongs to another run."""
        header = json.loads(json.dumps(header))  # as it reads back
        if os.path.exists(self.path):
            with open(self.path, "rb") as f:
                data = f.read()
            keep = data[:data.rfind(b"\n") + 1]  # a line without its newline was cut short
            lines = [json.loads(line) for line in keep.decode().splitlines() if line.strip()]
            if lines:
                if lines[0] != {"header": header}:
                    raise ValueError("%s holds another run (%s); give another --out or remove it" % (
                        self.path, json.dumps(lines[0].get("header"), sort_keys=True)[:300]))
                self.entries = lines[1:]
            if len(keep) != len(data):
                with open(self.path, "r+b") as f:
                    f.truncate(len(keep))
            if lines:
                self._file = open(self.path, "a")
                return self.entries
        os.makedirs(os.path.dirname(os.path.abspath(self.path)), exist_ok=True)
        self._file = open(self.path, "w")
        self.append({"header": header})
        self.entries = []
        return self.entries

    def append(self, entry):
        self._file.write(json.dumps(entry, sort_keys=True) + "\n")
        self._file.flush()
        os.fsync(self._file.fileno())

    def close(self):
        if self._file:
            self._file.close()
            self._file = None


class Throughput:
    """Games per minute, in all and per worker, from the tasks that finished."""

    def __init__(self):
        self.start = time.time()
        self.workers = {}  # address -> [games, first start]

    def add(self, result, games):
        w = self.workers.setdefault(result.get("worker", "?"), [0, result.get("started", self.start)])
        w[0] += games
        w[1] = min(w[1], result.get("started", w[1]))

    def text(self):
        now = time.time()
        total = sum(w[0] for w in self.workers.values())
        parts = ["%.1f games/min" % (total * 60 / max(now - self.start, 1e-9))]
        per = ["%s %.1f" % (addr.replace("tcp://", ""), g * 60 / max(now - t0, 1e-9))
               for addr, (g, t0) in sorted(self.workers.items())]
        if per:
            parts.append("per worker: " + ", ".join(per))
        return "; ".join(parts)


def driver_cpu_text(start_wall):
    usage = resource.getrusage(resource.RUSAGE_SELF)
    cpu = usage.ru_utime + usage.ru_stime
    wall = max(time.time() - start_wall, 1e-9)
    return "driver CPU %.1f s in %.1f s (%.1f%% of one core)" % (cpu, wall, 100 * cpu / wall)


class OrderedRun:
    """Keeps a window of tasks in flight and hands their results to consume() in the order the
    tasks were submitted: a task that finishes early waits for the ones before it. consume()
    returns True when the run is decided; then the tasks not yet counted are cancelled, running
    ones are told to stop, and no later result is counted.

    make_order(index) is called when task index is submitted, after the results of every task
    before index - window have been consumed (and no later one), so an order may depend on them."""

    def __init__(self, client, function, make_order, first, end, window, consume):
        self.client = client
        self.function = function
        self.make_order = make_order
        self.next_submit = self.next_count = first
        self.end = end
        self.window = window
        self.consume = consume
        self.stop_name = "tarvin-stop-" + uuid.uuid4().hex
        self.futures = {}
        self.waiting = {}
        self.finished = []  # every result that came back, counted or not

    def _window(self):
        return self.window() if callable(self.window) else self.window

    def _top_up(self, queue):
        while self.next_submit < self.end and self.next_submit - self.next_count < self._window():
            order = self.make_order(self.next_submit)
            order["index"] = self.next_submit
            order["stop"] = self.stop_name
            future = self.client.submit(self.function, order, pure=False,
                                        key="%s-%d-%s" % (self.function.__name__, self.next_submit, self.stop_name[-8:]))
            self.futures[self.next_submit] = future
            queue.add(future)
            self.next_submit += 1

    def run(self):
        """Returns True when consume() decided, False when the tasks ran out."""
        Event(self.stop_name, client=self.client).clear()
        queue = as_completed()
        decided = False
        try:
            self._top_up(queue)
            for future in queue:
                try:
                    result = future.result()
                except Exception as e:  # a task that failed ends the run with its error
                    raise TaskFailed("a task failed: %s: %s" % (type(e).__name__, e)) from None
                self.finished.append(result)
                index = result["index"]
                self.futures.pop(index, None)
                if index < self.next_count or result.get("stopped"):
                    continue
                self.waiting[index] = result
                while self.next_count in self.waiting:
                    result = self.waiting.pop(self.next_count)
                    self.next_count += 1
                    if self.consume(result):
                        decided = True
                        break
                    self._top_up(queue)
                if decided:
                    break
                if not self.futures and not self.waiting and self.next_submit >= self.end:
                    break
        finally:
            self.cancel()
        return decided

    def cancel(self):
        try:
            Event(self.stop_name, client=self.client).set()
            if self.futures:
                self.client.cancel(list(self.futures.values()))
        except Exception as e:  # the scheduler may be gone already
            print("tarvin-cluster: could not cancel the tasks: %s" % e, file=sys.stderr)
        self.futures.clear()
