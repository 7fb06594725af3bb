"""The driver's bookkeeping: results counted in submission order, the results file it resumes
from, the merged self-play file and the shipped files' checks."""
import json
import os
import random
import tempfile
import time
import unittest

from helpers import build_program  # noqa: F401  (puts the package on the path)
from tarvin_cluster import cli, shipping
from tarvin_cluster.runner import Journal, OrderedRun


def slow_task(order):
    time.sleep(order["sleep"])
    return {"index": order["index"], "worker": "w", "started": 0, "finished": 0}


class InOrder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        import logging

        from distributed import Client
        logging.getLogger("distributed").setLevel(logging.ERROR)
        cls.client = Client(processes=False, n_workers=1, threads_per_worker=4, dashboard_address=None)

    @classmethod
    def tearDownClass(cls):
        cls.client.close()

    def test_late_tasks_wait_and_nothing_counts_after_the_decision(self):
        # Later tasks finish first; counting goes 0, 1, 2, ... all the same, each order is made
        # when exactly the tasks up to index - window are counted, and the run stops at task 9.
        rng = random.Random(5)
        counted, seen_at_submit = [], {}
        window = 4

        def make_order(index):
            seen_at_submit[index] = len(counted)
            return {"sleep": rng.choice([0.0, 0.05, 0.2])}

        def consume(result):
            counted.append(result["index"])
            return result["index"] == 9

        run = OrderedRun(self.client, slow_task, make_order, 0, 30, window, consume)
        self.assertTrue(run.run())
        self.assertEqual(counted, list(range(10)))
        self.assertEqual(seen_at_submit, {k: max(0, k - window + 1) for k in range(13)})
        self.assertFalse(run.futures)

    def test_resumes_at_the_first_task_not_counted(self):
        counted = []
        run = OrderedRun(self.client, slow_task, lambda k: {"sleep": 0.0}, 7, 12, 3,
                         lambda r: counted.append(r["index"]))
        self.assertFalse(run.run())
        self.assertEqual(counted, [7, 8, 9, 10, 11])


class ResultsFile(unittest.TestCase):
    def test_a_cut_line_is_dropped_and_another_run_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "results.jsonl")
            journal = Journal(path)
            self.assertEqual(journal.open({"run": 1, "words": ("a", "b")}), [])
            journal.append({"task": 0})
            journal.append({"task": 1})
            journal.close()
            with open(path, "a") as f:
                f.write('{"task": 2, "ga')  # the driver died while writing
            journal = Journal(path)
            self.assertEqual(journal.open({"run": 1, "words": ["a", "b"]}), [{"task": 0}, {"task": 1}])
            journal.append({"task": 2})
            journal.close()
            with open(path) as f:
                self.assertEqual([json.loads(line).get("task") for line in f], [None, 0, 1, 2])
            with self.assertRaisesRegex(ValueError, "another run"):
                Journal(path).open({"run": 2, "words": ["a", "b"]})


class SelfPlayFile(unittest.TestCase):
    def test_positions_are_kept_once_and_a_cut_game_dropped(self):
        keys = set()
        first = cli.merge_positions("P a 1 5\nP b 0 3\nG 0 15 2 1,1\n", keys)
        second = cli.merge_positions("P b 0 7\nP c 1 1\ngames 1/1 ...\nG 1 20 0 2,2\n", keys)
        self.assertEqual(first + second, "P a 1 5\nP b 0 3\nG 0 15 2 1,1\nP c 1 1\nG 1 20 0 2,2\n")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "selfplay.txt")
            with open(path, "w") as f:
                f.write(first + second + "P d 1 2\nP e 0")
            self.assertEqual(cli.read_positions(path), ({"a", "b", "c"}, 2))
            with open(path) as f:
                self.assertEqual(f.read(), first + second)


class ShippedFiles(unittest.TestCase):
    def test_a_changed_copy_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            program = os.path.join(folder, "pbrain-x")
            with open(program, "wb") as f:
                f.write(b"#!/bin/sh\necho one\n")
            os.chmod(program, 0o755)
            shipped = shipping.ShippedFile(program)
            cache = os.path.join(folder, "cache")
            path = shipping.install(shipped.sha, shipped.name, shipped.data, shipped.executable, cache)
            self.assertTrue(path.endswith("/pbrain-x") and os.access(path, os.X_OK))
            self.assertEqual(shipping.locate(shipped.ref(), cache), path)
            with open(path, "ab") as f:
                f.write(b"echo two\n")
            with self.assertRaisesRegex(RuntimeError, "does not match"):
                shipping.locate(shipped.ref(), cache)
            # Shipping again repairs the copy; damaged bytes never get installed.
            self.assertEqual(shipping.install(shipped.sha, shipped.name, shipped.data, True, cache), path)
            self.assertEqual(shipping.locate(shipped.ref(), cache), path)
            with self.assertRaisesRegex(RuntimeError, "damaged"):
                shipping.install(shipped.sha, "other", b"not the same", True, cache)
            with self.assertRaisesRegex(RuntimeError, "not on this worker"):
                shipping.locate({"sha": "0" * 64, "name": "pbrain-x"}, cache)


if __name__ == "__main__":
    unittest.main()
