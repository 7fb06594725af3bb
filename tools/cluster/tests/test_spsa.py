"""SPSA on a known noisy quadratic: the tuner finds its top from far away, whether the noise is
Gaussian or that of game results."""
import unittest

import numpy as np

from helpers import build_program  # noqa: F401  (puts the package on the path)
from tarvin_cluster import spsa, stats

TARGET = np.array([40.0, 60.0])
SCALE = np.array([20.0, 30.0])


def strength(theta):
    """Elo of an engine at theta: 100 Elo lost one scale unit away from the top, 400 two away."""
    return -100 * np.sum(((theta - TARGET) / SCALE) ** 2)


def gaussian_result(rng, plus, minus):
    return (strength(plus) - strength(minus)) / 25 + rng.normal(0, 2.0)


def game_result(rng, plus, minus):
    # Four games (two pairs): the plus point wins each with the expected score of the Elo gap.
    wins = int((rng.random(4) < stats.expected_score(strength(plus) - strength(minus))).sum())
    return 2 * wins - 4


class NoisyQuadratic(unittest.TestCase):
    def tune(self, result, seed, window=1, steps=400):
        params = [spsa.Param("a", -60, -100, 100, 8), spsa.Param("b", 180, 0, 200, 8)]
        tuner = spsa.Spsa(params, rate=0.25, big_a=steps / 10, seed=seed)
        run = spsa.Steps(tuner, window)
        rng = np.random.default_rng(seed)
        for k in range(steps):
            plus, minus = run.points(k)  # at theta after step k - window
            self.assertTrue(np.all(plus >= tuner.low) and np.all(minus <= tuner.high))
            run.apply(k, result(rng, plus, minus))
        return run.theta()

    def test_converges_to_the_top(self):
        # One step at a time, and with 8 steps in flight, each played at a theta 8 steps old.
        for name, result in (("gaussian", gaussian_result), ("games", game_result)):
            for seed, window in ((1, 1), (2, 1), (3, 8), (4, 8)):
                with self.subTest(noise=name, seed=seed, window=window):
                    theta = self.tune(result, seed, window)
                    # Started 4 to 5 scale units away; ends within half of one (< 25 Elo from the top).
                    self.assertLess(np.max(np.abs(theta - TARGET) / SCALE), 0.5, theta)

    def test_parameters_reach_the_engine_as_start_up_words(self):
        self.assertEqual(spsa.engine_words(["a", "b"], [12.6, -3.2]), ["SET", "a=13", "SET", "b=-3"])
        self.assertEqual(spsa.engine_words(["a"], [0.25], integer=False), ["SET", "a=0.25"])

    def test_bad_parameters_are_refused(self):
        for text in ("a=1,2,3", "a=5,0,4,1", "a=1,0,4,0", "=1,0,4,1", "a=x,0,4,1"):
            with self.subTest(text=text), self.assertRaises(ValueError):
                spsa.Param.parse(text)


if __name__ == "__main__":
    unittest.main()
