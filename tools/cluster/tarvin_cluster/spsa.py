"""Simultaneous perturbation stochastic approximation over named engine parameters.

Step k plays the engine at theta + c_k * delta against the engine at theta - c_k * delta, delta a
random vector of +-1, and moves theta along delta by the result of those games:

    theta_i += a_k,i * result / (2 * c_k,i * delta_i)

with c_k,i = c_i / (k + 1)^gamma and a_k,i = rate * c_i^2 * ((A + 1) / (A + k + 1))^alpha, so a
result of one point moves every parameter by rate * c_i / 2 at the first step. The step's delta
comes from the seed and k alone, so a resumed run perturbs as the first one did.
"""
import numpy as np


class Param:
    def __init__(self, name, start, low, high, c):
        if not (low <= start <= high) or c <= 0:
            raise ValueError("parameter %s: needs min <= start <= max and c > 0" % name)
        self.name, self.start, self.low, self.high, self.c = name, float(start), float(low), float(high), float(c)

    @classmethod
    def parse(cls, text):
        """'name=start,min,max,c'"""
        name, eq, rest = text.partition("=")
        try:
            values = [float(v) for v in rest.split(",")]
        except ValueError:
            values = []
        if not eq or not name or len(values) != 4:
            raise ValueError("bad parameter '%s' (name=start,min,max,c)" % text)
        return cls(name, *values)

    def fields(self):
        return [self.name, self.start, self.low, self.high, self.c]


class Spsa:
    def __init__(self, params, rate=1.0, big_a=10.0, alpha=0.602, gamma=0.101, seed=1):
        self.params = params
        self.rate, self.big_a, self.alpha, self.gamma, self.seed = rate, big_a, alpha, gamma, seed
        self.c = np.array([p.c for p in params])
        self.low = np.array([p.low for p in params])
        self.high = np.array([p.high for p in params])

    def start(self):
        return np.array([p.start for p in self.params])

    def delta(self, k):
        return np.random.default_rng([self.seed, k]).choice([-1.0, 1.0], size=len(self.params))

    def c_k(self, k):
        return self.c / (k + 1) ** self.gamma

    def a_k(self, k):
        return self.rate * self.c ** 2 * ((self.big_a + 1) / (self.big_a + k + 1)) ** self.alpha

    def perturb(self, theta, k):
        """The two points step k plays: (plus, minus)."""
        step = self.c_k(k) * self.delta(k)
        return np.clip(theta + step, self.low, self.high), np.clip(theta - step, self.low, self.high)

    def update(self, theta, k, result):
        """theta after step k, whose plus point scored `result` more than its minus point."""
        gradient = result / (2 * self.c_k(k) * self.delta(k))
        return np.clip(theta + self.a_k(k) * gradient, self.low, self.high)


class Steps:
    """The steps of a run with `window` steps in flight: step k plays at theta as it stood after
    step k - window (the start before that), whatever order the games come back in, so a resumed
    run plays what the first would have. Each step's result moves the newest theta."""

    def __init__(self, tuner, window, thetas=()):
        self.tuner, self.window = tuner, window
        self.thetas = [np.asarray(t, dtype=float) for t in thetas]  # theta after each step

    def theta(self):
        return self.thetas[-1] if self.thetas else self.tuner.start()

    def played_at(self, k):
        return self.thetas[k - self.window] if k >= self.window else self.tuner.start()

    def points(self, k):
        """(plus, minus) of step k; steps up to k - window must have been applied."""
        return self.tuner.perturb(self.played_at(k), k)

    def apply(self, k, result):
        """Step k's result, steps in order; returns the new theta."""
        if k != len(self.thetas):
            raise ValueError("step %d applied after %d steps" % (k, len(self.thetas)))
        self.thetas.append(self.tuner.update(self.theta(), k, result))
        return self.thetas[-1]


def engine_words(names, values, integer=True):
    """The start-up words that set the parameters: SET name=value for each."""
    words = []
    for name, value in zip(names, values):
        words += ["SET", "%s=%s" % (name, int(round(value)) if integer else repr(float(value)))]
    return words
