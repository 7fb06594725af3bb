#!/usr/bin/python3
"""Fits the learned evaluation's weights to self-play positions (Texel tuning) and writes them as
eval/classical/learned_weights.h.

The learned evaluation has the standard one's inputs and form: the counts of the cell classes
2..9 of the side to move and of the other side, each with its own weight row, and the positional
sum of the stones placed since the search's root, read as positional bonus and value bytes apart.
Its value is linear in those weights, so the fit is a logistic regression: the win probability
sigmoid(eval / K) is fitted to a target that mixes the game's result with the search's score,
sigmoid(score / K) (--mix, the result's share; 0 by default). K is fitted first for the standard
weights and then kept, so that the learned values stay on the search's score scale.

--squares fits the value to the search's score by least squares instead, with a free constant
that is left out (a value the side to move always has changes no comparison between positions).
--step goes only that share of the way from the starting weights to the fit.

Every full fit so far predicts the positions better than the standard weights and plays weaker
with them: the search looks at many more nodes for the same depth (docs/strength.md).

The value bytes are kept out of the fitted model by default (factor 0): their table is not quite
the same for a window and its mirror image, so with them a position and its mirror would not
always get the same value. --with-value-bytes fits their factor too, to compare the losses.
The positional factor keeps the standard 16 unless --fit-positional: the sum counts only the
stones placed since the search's root, which a game position does not know, and fitted against
the last few stones it wanders around 0 without changing the loss.

Usage:
  /usr/bin/python3 tools/tune/fit_texel.py build/tune/selfplay.txt --out eval/classical/learned_weights.h
"""
import argparse
import sys
import time

import numpy as np

STANDARD_MOVER = [1050, 714, 840, 1176, 1386, 1512, 1612, 2419]
STANDARD_WAITER = [250, 170, 200, 280, 330, 360, 384, 576]
STANDARD_POSITIONAL = 16   # sixteenths: 16 and 112 give bonus + 7 x value bytes
STANDARD_VALUE = 112


def load(path, depth):
    """Rows of the P lines: the features from the side to move's view, score, result (0..1)."""
    rows = []
    with open(path) as f:
        pending = []
        for line in f:
            if line.startswith("P "):
                pending.append(line.split()[1:])
            elif line.startswith("G "):
                rows.extend(pending)
                pending = []
    if not rows:
        sys.exit("no positions in " + path)
    keys = np.array([int(r[0], 16) for r in rows], dtype=np.uint64)
    a = np.array([r[1:] for r in rows], dtype=np.float64)
    stm = a[:, 0]
    score = a[:, 1]
    result = a[:, 2] / 2.0
    size = a[:, 3]
    c1, c2 = a[:, 4:12], a[:, 12:20]
    sign = np.where(stm == 1, 1.0, -1.0)
    own = np.where(stm[:, None] == 1, c1, c2)
    opp = np.where(stm[:, None] == 1, c2, c1)
    positional = sign * a[:, 20:20 + depth].sum(axis=1)
    value = sign * a[:, 28:28 + depth].sum(axis=1)
    # eval = (own . mover - opp . waiter + (P * positional + V * value) / 16) / 8
    x = np.hstack([own / 8.0, -opp / 8.0, positional[:, None] / 128.0, value[:, None] / 128.0])
    return keys, x, score, result, size


def sigmoid(v):
    return 1.0 / (1.0 + np.exp(-v))


def losses(p, result, target):
    eps = 1e-12
    mse = float(np.mean((p - result) ** 2))
    xent = float(-np.mean(target * np.log(p + eps) + (1 - target) * np.log(1 - p + eps)))
    return mse, xent


def show_losses(name, theta, x, k, score, result, target, held):
    """Prints the losses of the weights theta on the fitted positions and on those held out: the
    win probability's against the results and the target, and the value's against the score (the
    loss --squares fits; a constant shift of the value is not counted, since that fit leaves its
    constant out)."""
    for part, mask in (("fit", ~held), ("held out", held)):
        value = x[mask] @ theta
        mse, xent = losses(sigmoid(value / k), result[mask], target[mask])
        print("  %-28s %-9s result MSE %.5f  target cross-entropy %.5f  score RMSE %.1f"
              % (name, part, mse, xent, float(np.std(value - score[mask]))), flush=True)


def progress(started):
    """A report for newton() that prints each step's largest change and the time since started."""
    def report(it, theta, step):
        print("  step %2d  largest change %.3f  (%.1f s)" % (it + 1, step, time.time() - started), flush=True)
    return report


def least_squares(x, score, start, free, ridge, constant=False):
    """The free weights that bring x . theta closest to the score, pulled towards the start. With
    constant, a free constant is fitted beside them and left out of the result: a value the side
    to move always has shifts every position alike and changes no comparison between them."""
    idx = np.flatnonzero(free)
    fixed = x[:, ~free] @ start[~free]
    a = x[:, idx]
    if constant:
        a = np.hstack([a, np.ones((len(x), 1))])
    prior = np.append(start[idx], 0.0) if constant else start[idx]
    lhs = a.T @ a / len(x) + ridge * np.eye(a.shape[1])
    rhs = a.T @ (score - fixed) / len(x) + ridge * prior
    theta = start.copy()
    theta[idx] = np.linalg.solve(lhs, rhs)[:len(idx)]
    return theta


def fit_scale(evals, result):
    """The K that makes sigmoid(eval / K) closest to the results (least squares), by golden search."""
    lo, hi = 10.0, 5000.0
    f = lambda k: np.mean((sigmoid(evals / k) - result) ** 2)
    for _ in range(100):
        m1, m2 = lo + (hi - lo) * 0.382, lo + (hi - lo) * 0.618
        if f(m1) < f(m2):
            hi = m2
        else:
            lo = m1
    return (lo + hi) / 2


def newton(x, target, k, theta, free, prior, ridge, report):
    """Cross-entropy of sigmoid(x . theta / k) against target, minimised over the free weights by
    Newton steps, with a small pull towards the standard weights."""
    for it in range(30):
        p = sigmoid(x @ theta / k)
        grad = x.T @ (p - target) / (k * len(x)) + ridge * (theta - prior)
        w = p * (1 - p) / (k * k * len(x))
        hess = (x * w[:, None]).T @ x + ridge * np.eye(len(theta))
        step = np.zeros_like(theta)
        idx = np.flatnonzero(free)
        step[idx] = np.linalg.solve(hess[np.ix_(idx, idx)], grad[idx])
        theta = theta - step
        report(it, theta, float(np.abs(step).max()))
        if np.abs(step).max() < 1e-3:
            break
    return theta


def write_header(path, theta, command, notes=()):
    """Writes eval/classical/learned_weights.h: the class weight rows for the side to move and
    for the other side, and the two sum factors in sixteenths of a weight unit."""
    mover = [int(round(v)) for v in theta[0:8]]
    waiter = [int(round(v)) for v in theta[8:16]]
    for v in mover + waiter:
        if not -32768 <= v <= 32767:
            sys.exit("a weight does not fit 16 bits: %d" % v)
    row = lambda values: "{%s}" % ", ".join(str(v) for v in values)
    with open(path, "w") as f:
        f.write("// Weights of the learned evaluation. Written from self-play positions by the command below;\n")
        f.write("// fit them again with it rather than by hand:\n")
        f.write("//   %s\n" % command)
        for note in notes:
            f.write("// %s\n" % note)
        f.write('#pragma once\n\n#include "eval/classical/classical_weights.h"\n\nnamespace tarvin {\n\n')
        f.write("// Class weights for the side to move and the other side; the class sums weigh 16 sixteenths\n")
        f.write("// of a weight unit, and 8 x 16 of those make one score unit.\n")
        f.write("inline constexpr ClassicalWeights LearnedWeights = {\n")
        f.write("    %s,\n    %s,\n" % (row(mover), row(waiter)))
        f.write("    16, %d, %d, 128,\n};\n" % (int(round(theta[16])), int(round(theta[17]))))
        f.write("\n}  // namespace tarvin\n")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("data", help="output of tarvin-selfplay")
    ap.add_argument("--out", help="header to write (eval/classical/learned_weights.h)")
    ap.add_argument("--depth", type=int, default=4,
                    help="stones counted into the positional sum, as from a search root that many plies back")
    ap.add_argument("--mix", type=float, default=0.0, help="weight of the game result in the target; the rest is the score's")
    ap.add_argument("--ridge", type=float, default=1e-9, help="pull towards the standard weights")
    ap.add_argument("--with-value-bytes", action="store_true", help="fit the value bytes' factor too")
    ap.add_argument("--fit-positional", action="store_true", help="fit the positional factor too")
    ap.add_argument("--squares", action="store_true",
                    help="fit the value to the search's score by least squares (with a free constant) instead")
    ap.add_argument("--step", type=float, default=1.0,
                    help="share of the way from the starting weights to the fitted ones to go")
    args = ap.parse_args()

    started = time.time()
    keys, x, score, result, size = load(args.data, args.depth)
    # One position in ten, chosen by its key, is held out to check the fit.
    held = (keys % np.uint64(10)) == np.uint64(0)
    print("positions %d (%d on 15x15, %d on 20x20), %d held out; loaded in %.1f s"
          % (len(x), int((size == 15).sum()), int((size == 20).sum()), int(held.sum()), time.time() - started))

    standard = np.array(STANDARD_MOVER + STANDARD_WAITER + [STANDARD_POSITIONAL, STANDARD_VALUE], dtype=np.float64)
    k = fit_scale(x[~held] @ standard, result[~held])
    print("K = %.1f (score units per logistic unit, fitted for the standard weights)" % k)
    target = args.mix * result + (1 - args.mix) * sigmoid(score / k)

    def show(name, theta):
        show_losses(name, theta, x, k, score, result, target, held)

    show("standard", standard)
    start = standard.copy()
    free = np.ones(18, dtype=bool)
    if not args.with_value_bytes:
        start[17] = 0.0
        free[17] = False
        show("standard, no value bytes", start)
    if not args.fit_positional:
        free[16] = False
    # Classes the quiet positions never hold keep their standard weights.
    seen = np.abs(x[~held]).sum(axis=0) > 0
    free &= seen
    if not seen[:16].all():
        print("classes never met (standard weights kept): mover %s, waiter %s"
              % ([k + 2 for k in range(8) if not seen[k]], [k + 2 for k in range(8) if not seen[8 + k]]))

    if args.squares:
        theta = least_squares(x[~held], score[~held], start, free, args.ridge, constant=True)
    else:
        theta = newton(x[~held], target[~held], k, start, free, start, args.ridge, progress(started))
    theta[~free] = start[~free]
    if args.step != 1.0:
        show("full fit (before --step)", theta)
        theta = start + args.step * (theta - start)
    rounded = np.round(theta)
    show("fitted (rounded)", rounded)
    print("mover  ", [int(v) for v in rounded[0:8]])
    print("waiter ", [int(v) for v in rounded[8:16]])
    print("positional factor %d/16, value factor %d/16" % (int(rounded[16]), int(rounded[17])))
    if args.out:
        command = "/usr/bin/python3 tools/tune/fit_texel.py " + " ".join(sys.argv[1:])
        notes = []
        if args.step != 1.0:
            notes = ["The weights go %g of the way from the standard ones to the full fit: the full fit makes the" % args.step,
                     "search look at many more nodes for the same depth and plays weaker (docs/strength.md)."]
        write_header(args.out, rounded, command, notes)
        print("wrote", args.out)


if __name__ == "__main__":
    main()
