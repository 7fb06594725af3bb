"""Pair counts, Elo and the sequential probability ratio test, computed as tarvin-match does.

A pair is one opening played twice with the colours swapped; it is counted by the first engine's
half points of its two games (0 to 4, that is 0, 0.5, 1, 1.5 or 2 points). The pairs, not the
games, are the independent samples.
"""
import math

PAIR_SCORE = (0.0, 0.25, 0.5, 0.75, 1.0)
# Added to every count before the likelihoods are maximized, so that counts with no pair at the
# ends of the scale still give a finite ratio.
PSEUDO_COUNT = 1e-3
Z95 = 1.959963984540054


def expected_score(elo):
    return 1.0 / (1.0 + 10.0 ** (-elo / 400.0))


def elo_of_score(s):
    if s <= 0:
        return -math.inf
    if s >= 1:
        return math.inf
    return -400.0 * math.log10(1.0 / s - 1.0)


def _elo_of_mean(mean, variance, n):
    margin = Z95 * math.sqrt(variance / n)
    elo = elo_of_score(mean)
    if math.isinf(elo):
        return elo, math.inf
    return elo, (elo_of_score(mean + margin) - elo_of_score(mean - margin)) / 2


def game_elo(wins, draws, losses):
    """Elo and its 95% half-width from single games (used before the first complete pair)."""
    n = wins + draws + losses
    if n == 0:
        return 0.0, 0.0
    s = (wins + 0.5 * draws) / n
    variance = (wins * (1 - s) ** 2 + draws * (0.5 - s) ** 2 + losses * s * s) / n
    return _elo_of_mean(s, variance, n)


def pair_elo(counts):
    """Elo of the first engine and its 95% half-width from the five pair counts."""
    n = float(sum(counts))
    if n == 0:
        return 0.0, 0.0
    mean = sum(c * k / 4 for k, c in enumerate(counts)) / n
    variance = sum(c * (k / 4 - mean) ** 2 for k, c in enumerate(counts)) / n
    return _elo_of_mean(mean, variance, n)


def _constrained_log_likelihood(n, mu):
    # The best log-likelihood (relative to the counts' own frequencies) over the distributions on
    # the five pair scores with mean mu: p_k = f_k / (1 + lambda (a_k - mu)), lambda found by
    # bisection between the bounds that keep every p_k positive.
    d = [a - mu for a in PAIR_SCORE]
    low, high = -1.0 / d[4], -1.0 / d[0]
    for _ in range(200):
        mid = (low + high) / 2
        if mid <= low or mid >= high:
            break
        g = sum(n[k] * d[k] / (1.0 + mid * d[k]) for k in range(5))
        if g > 0:
            low = mid
        else:
            high = mid
    lam = (low + high) / 2
    return -sum(n[k] * math.log1p(lam * d[k]) for k in range(5))


class Sprt:
    def __init__(self, elo0=0.0, elo1=5.0, alpha=0.05, beta=0.05):
        if not elo0 < elo1 or elo0 < -1000 or elo1 > 1000:
            raise ValueError("the SPRT needs elo0 < elo1, both within -1000 to 1000")
        if not (alpha > 0 and beta > 0 and alpha + beta < 1):
            raise ValueError("the SPRT needs alpha > 0, beta > 0 and alpha + beta < 1")
        self.elo0, self.elo1, self.alpha, self.beta = float(elo0), float(elo1), float(alpha), float(beta)

    @classmethod
    def parse(cls, words):
        """From "elo0=0 elo1=5 alpha=0.05 beta=0.05" words, any of them, in any order."""
        values = {}
        for word in words:
            for item in word.split():
                key, eq, text = item.partition("=")
                if key not in ("elo0", "elo1", "alpha", "beta") or not eq:
                    raise ValueError("bad SPRT setting '%s' (elo0=, elo1=, alpha=, beta=)" % item)
                try:
                    values[key] = float(text)
                except ValueError:
                    raise ValueError("bad SPRT setting '%s' (elo0=, elo1=, alpha=, beta=)" % item) from None
        return cls(**values)

    def words(self):
        return ["elo0=%g" % self.elo0, "elo1=%g" % self.elo1, "alpha=%g" % self.alpha, "beta=%g" % self.beta]

    @property
    def lower(self):
        return math.log(self.beta / (1 - self.alpha))

    @property
    def upper(self):
        return math.log((1 - self.beta) / self.alpha)

    def llr(self, counts):
        if sum(counts) == 0:
            return 0.0
        n = [c + PSEUDO_COUNT for c in counts]
        return (_constrained_log_likelihood(n, expected_score(self.elo1))
                - _constrained_log_likelihood(n, expected_score(self.elo0)))

    def verdict(self, counts):
        """'H1', 'H0' or None while the test goes on."""
        llr = self.llr(counts)
        if llr >= self.upper:
            return "H1"
        if llr <= self.lower:
            return "H0"
        return None


REASONS = ("five", "full board", "timeout", "illegal move", "crash", "start failed")
FAILURES = {"timeout": "timeouts", "illegal move": "illegal", "crash": "crashes", "start failed": "start_failures"}


class Tally:
    """Running totals from the first engine's side, fed game by game as tarvin-match counts them."""

    def __init__(self):
        self.wins = self.draws = self.losses = 0
        self.pairs = [0, 0, 0, 0, 0]
        self.failures = {name: [0, 0] for name in FAILURES.values()}
        self.unpaired = {}

    def add(self, game):
        """game: a dict with 'game' (from 0; games 2p and 2p + 1 are pair p), 'black' (0 when the
        first engine had black), 'winner' (0 black, 1 white, -1 draw) and 'reason'. Returns the
        pair's half points when this game completed it, else None."""
        winner, black = game["winner"], game["black"]
        if winner < 0:
            self.draws += 1
            half = 1
        elif (winner == 0) == (black == 0):
            self.wins += 1
            half = 2
        else:
            self.losses += 1
            half = 0
        completed = None
        pair = game["game"] // 2
        if pair in self.unpaired:
            completed = half + self.unpaired.pop(pair)
            self.pairs[completed] += 1
        else:
            self.unpaired[pair] = half
        if winner >= 0 and game["reason"] in FAILURES:
            loser = black if winner == 1 else 1 - black
            self.failures[FAILURES[game["reason"]]][loser] += 1
        return completed

    @property
    def games(self):
        return self.wins + self.draws + self.losses

    def elo(self):
        if sum(self.pairs):
            return pair_elo(self.pairs)
        return game_elo(self.wins, self.draws, self.losses)


def signed(value, decimals=1):
    if math.isinf(value):
        return "+inf" if value > 0 else "-inf"
    return "%+.*f" % (decimals, value + 0.0)


def elo_text(elo, error):
    return "%s +/- %s" % (signed(elo), "inf" if math.isinf(error) else "%.1f" % error)
