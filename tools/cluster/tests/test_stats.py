"""The driver's totals, Elo and SPRT against tarvin-match's own on the same games."""
import os
import re
import subprocess
import tempfile
import unittest

from helpers import build_program
from tarvin_cluster import stats

# (score, reason) of the games of a pair: first engine black, then second engine black.
PAIR_GAMES = {
    0: [("0-1", "five"), ("1-0", "five")],
    1: [("1/2-1/2", "full board"), ("1-0", "timeout")],
    2: [("1-0", "five"), ("1-0", "crash")],
    3: [("1/2-1/2", "full board"), ("0-1", "illegal move")],
    4: [("1-0", "crash"), ("0-1", "five")],
}


def games_of(counts):
    games, number = [], 0
    for half, n in enumerate(counts):
        for _ in range(n):
            for black, (score, reason) in enumerate(PAIR_GAMES[half]):
                games.append((number, black, score, reason))
                number += 1
    return games


class AgreesWithTarvinMatch(unittest.TestCase):
    CASES = [
        ([0, 0, 1, 0, 1], "elo0=0 elo1=5"),
        ([3, 7, 20, 9, 4], "elo0=0 elo1=5"),
        ([29, 24, 146, 35, 66], "elo0=0 elo1=10"),
        ([72, 44, 216, 49, 69], "elo0=-10 elo1=0 alpha=0.1 beta=0.02"),
        ([10, 1, 3, 0, 0], "elo0=0 elo1=150"),
        ([0, 0, 0, 0, 5], "elo0=0 elo1=5"),
    ]

    def setUp(self):
        self.match = build_program("tarvin-match")
        if not os.path.exists(self.match):
            self.skipTest("no %s: build tarvin-match first" % self.match)

    def merge(self, games, sprt):
        with tempfile.TemporaryDirectory() as folder:
            lines = ["# tarvin-match results", "name1 a", "name2 b", "size 15,15", "time 1000 0 0", "seed 1",
                     "games %d" % len(games), "shard 1/1", "sprt " + sprt]
            lines += ["game %d opening 1 black %d result %s %s" % (n + 1, b + 1, s, r) for n, b, s, r in games]
            with open(os.path.join(folder, "results.txt"), "w") as f:
                f.write("\n".join(lines) + "\n")
            return subprocess.run([self.match, "merge", folder], capture_output=True, text=True, check=True).stdout

    def test_same_counts_elo_and_llr(self):
        for counts, words in self.CASES:
            with self.subTest(counts=counts, sprt=words):
                games = games_of(counts)
                text = self.merge(games, words)
                tally = stats.Tally()
                for number, black, score, reason in games:
                    tally.add({"game": number, "black": black, "reason": reason,
                               "winner": {"1-0": 0, "0-1": 1}.get(score, -1)})
                self.assertIn("%d wins, %d draws, %d losses" % (tally.wins, tally.draws, tally.losses), text)
                self.assertIn("0.5, 1, 1.5, 2: %s " % " ".join(map(str, tally.pairs)), text)
                self.assertEqual(tally.pairs, counts)
                self.assertIn(": %s (95%%" % stats.elo_text(*tally.elo()), text)
                sprt = stats.Sprt.parse([words])
                llr = re.search(r"LLR ([-+][0-9.]+), bounds ([-+][0-9.]+) ([-+][0-9.]+)", text)
                self.assertEqual(llr.groups(), ("%+.2f" % sprt.llr(counts), "%+.2f" % sprt.lower, "%+.2f" % sprt.upper))
                verdict = sprt.verdict(counts)
                self.assertEqual("accepted" in text, verdict is not None)
                if verdict:
                    self.assertIn(verdict + " accepted", text)
                for what, key in (("Timeouts", "timeouts"), ("illegal moves", "illegal"), ("crashes", "crashes")):
                    self.assertIn("%s: a %d, b %d" % (what, *tally.failures[key]), text)


class SprtSettings(unittest.TestCase):
    def test_bad_words_are_refused(self):
        for words in (["elo0=5 elo1=0"], ["elo2=1"], ["alpha=0.6 beta=0.5"], ["elo1=x"], ["elo1"]):
            with self.subTest(words=words), self.assertRaises(ValueError):
                stats.Sprt.parse(words)

    def test_no_pairs_no_evidence(self):
        self.assertEqual(stats.Sprt().llr([0, 0, 0, 0, 0]), 0.0)


if __name__ == "__main__":
    unittest.main()
