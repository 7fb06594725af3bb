#!/usr/bin/python3
"""Fits the learned evaluation's pair weights to self-play positions and writes them as
board/learned_weights.h.

The learned evaluation adds, for every point, a weight for its pair of cell classes (the side to
move's, the other side's), and for every point and direction a weight for its pair of pattern
codes; for every stone placed since the search's root, a weight per direction for the pair of
codes its point had before it (what it made for its colour, what it took from the other); then
the positional sum as the standard evaluation counts it. The rows know the last four stones, as
a search some four plies deep would. Its value is linear in those weights, so the fit is a logistic regression like tools/tune/fit_texel.py's: sigmoid(eval / K)
against a target that mixes the game's result (--mix, its share; 0 by default) with the search's
score, sigmoid(score / K). K is fitted for the starting weights and then kept, so that the
fitted values stay on the search's score scale.

--squares fits the value to the search's score by least squares instead.

The fit starts from the weights written in board/learned_weights.h (--start) and pulls every
weight towards them (--ridge): pairs the positions rarely hold stay near their start. Pairs never
met, and the pairs a board holds in bulk (nothing on either side; a stone's own lines), keep their
starting weights; --no-points, --no-lines and --no-stones keep a whole table as it starts.

The rows come from tarvin-features (build/tarvin-features build/tune/selfplay.txt --out ...).

Usage (from the source folder):
  /usr/bin/python3 tools/tune/fit_pairs.py build/tune/rows.bin --squares --out board/learned_weights.h
"""
import argparse
import re
import sys
import time

import numpy as np

from fit_texel import fit_scale, least_squares, newton, progress, show_losses, sigmoid, write_pair_header

ROW = np.dtype([("key", "<u8"), ("stm", "<i4"), ("score", "<i4"), ("result", "<i4"),
                ("size", "<i4"), ("positional", "<i4"), ("point", "<i2", (121,)),
                ("line", "<i2", (256,)), ("stone", "<i2", (256,))])
POINT, LINE, STONE = 121, 256, 256
# Pairs that every board holds in bulk, whose weight would only shift all values: no class on
# either side, and a stone's own lines (code 0) and empty lines (code 1) on both sides.
FIXED = [0, 1 * 11 + 1, POINT + 0, POINT + 1 * 16 + 1]


def read_start(path):
    """The weights of a board/learned_weights.h: point, line and stone pairs, positional factor;
    a header without stone pairs starts them at 0."""
    text = open(path).read()

    def table(name, rows, cols):
        body = text[text.index(name):]
        body = body[body.index("{") + 1:body.index("};")]
        values = [int(v) for v in re.findall(r"-?\d+", body)]
        return np.array(values[:rows * cols], dtype=np.float64).reshape(rows * cols)

    positional = int(re.search(r"PositionalFactor = (-?\d+)", text).group(1))
    stone = table("StonePairWeights", 16, 16) if "StonePairWeights" in text else np.zeros(STONE)
    return np.concatenate([table("PointPairWeights", 11, 11), table("LinePairWeights", 16, 16), stone,
                           [positional]])


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("rows", nargs="+", help="files written by tarvin-features")
    ap.add_argument("--out", help="header to write (board/learned_weights.h)")
    ap.add_argument("--start", default="board/learned_weights.h", help="weights to start from")
    ap.add_argument("--mix", type=float, default=0.0, help="weight of the game result in the target")
    ap.add_argument("--ridge", type=float, default=1e-9, help="pull towards the starting weights")
    ap.add_argument("--no-points", action="store_true", help="keep the point pairs as they start")
    ap.add_argument("--no-lines", action="store_true", help="keep the line pairs as they start")
    ap.add_argument("--no-stones", action="store_true", help="keep the stone pairs as they start")
    ap.add_argument("--squares", action="store_true",
                    help="fit the value to the search's score by least squares instead")
    args = ap.parse_args()

    started = time.time()
    data = np.concatenate([np.fromfile(path, dtype=ROW) for path in args.rows])
    if len(data) == 0:
        sys.exit("no rows")
    x = np.hstack([data["point"].astype(np.float32) / 8.0, data["line"].astype(np.float32) / 8.0,
                   data["stone"].astype(np.float32) / 8.0,
                   data["positional"][:, None].astype(np.float32) / 128.0])
    score = data["score"].astype(np.float64)
    result = data["result"].astype(np.float64) / 2.0
    size = data["size"]
    held = (data["key"] % np.uint64(10)) == np.uint64(0)
    print("positions %d (%d on 15x15, %d on 20x20), %d held out; loaded in %.1f s"
          % (len(x), int((size == 15).sum()), int((size == 20).sum()), int(held.sum()), time.time() - started),
          flush=True)

    start = read_start(args.start)
    k = fit_scale(x[~held] @ start, result[~held])
    print("K = %.1f (score units per logistic unit, fitted for the starting weights)" % k)
    target = args.mix * result + (1 - args.mix) * sigmoid(score / k)

    def show(name, theta):
        show_losses(name, theta, x, k, score, result, target, held)

    show("start", start)
    free = np.abs(x[~held]).sum(axis=0) > 0
    free[FIXED] = False
    free[-1] = False  # the positional factor stays: the rows know only the last four stones
    if args.no_points:
        free[:POINT] = False
    if args.no_lines:
        free[POINT:POINT + LINE] = False
    if args.no_stones:
        free[POINT + LINE:POINT + LINE + STONE] = False
    print("free weights %d (point pairs %d, line pairs %d, stone pairs %d)"
          % (int(free.sum()), int(free[:POINT].sum()), int(free[POINT:POINT + LINE].sum()),
             int(free[POINT + LINE:POINT + LINE + STONE].sum())))

    if args.squares:
        theta = least_squares(x[~held].astype(np.float64), score[~held], start, free, args.ridge)
    else:
        theta = newton(x[~held].astype(np.float64), target[~held], k, start.copy(), free, start, args.ridge,
                       progress(started))
    theta[~free] = start[~free]
    rounded = np.round(theta)
    show("fitted (rounded)", rounded)
    if args.out:
        command = "/usr/bin/python3 tools/tune/fit_pairs.py " + " ".join(sys.argv[1:])
        write_pair_header(args.out, rounded[:POINT].reshape(11, 11).astype(np.int64),
                          rounded[POINT:POINT + LINE].reshape(16, 16).astype(np.int64),
                          rounded[POINT + LINE:POINT + LINE + STONE].reshape(16, 16).astype(np.int64),
                          int(rounded[-1]), 0, command)
        print("wrote", args.out)


if __name__ == "__main__":
    main()
