#!/usr/bin/python3
"""Writes a trained network (train_network.py's checkpoint) as the engine's weight file, and the
reference values the engine's test checks its integer evaluation against.

The codebook rows of classes the training positions never held are set to zero first: a
pattern the network never saw adds nothing. The float values below are the float model's with
the weights exported (E, W1 and W2 on the engine's grid, as the training computed with them),
the integer values those of the engine's arithmetic (network_features.int_values); they differ
by what the integer model rounds down on the way.

It prints how far the integer values are from the float ones on the held-out positions (mean,
largest and 99th percentile of |float - int|, in score units) and how well both follow the
search's score there.

The reference file: a comment line, then one line per position,
  W H float_score int_score x,y x,y ...
the moves in order, the first on colour 1 (X) and the colours alternating, so that colour 1 is
to move when the count is even; both values are from the side to move's view, the float one
rounded to a tenth. The positions are held-out self-play positions of both sizes, then the empty
15x15 and 20x20 boards and two oblong boards with scattered stones (so that a board's width and
height cannot be mixed up unnoticed).

Usage:
  /usr/bin/python3 tools/tune/export_network.py build/tune/network.pt build/tune/network_selfplay*.txt
"""
import argparse
import os
import sys

import numpy as np
import torch

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import network_features as nf  # noqa: E402


def float_network_of(checkpoint):
    state = torch.load(checkpoint, map_location="cpu")
    m = {k: v.double().numpy() for k, v in state["model"].items()}
    net = nf.FloatNetwork(m["codebook.weight"].copy(), m["hidden.weight"], m["hidden.bias"],
                          m["output.weight"], m["output.bias"])
    unseen = state["class_count"].numpy() == 0
    unseen[0] = False
    net.e[unseen] = 0.0
    return nf.on_engine_grid(net), int(unseen.sum()), state["epoch"]


def has_five(board):
    """Whether some line of the board holds five stones of one colour in a row."""
    h, w = board.shape
    for dx, dy in nf.DIRECTIONS:
        for y in range(h):
            for x in range(w):
                c = board[y, x]
                if c == 0:
                    continue
                run = 1
                while run < 5 and 0 <= x + run * dx < w and 0 <= y + run * dy < h \
                        and board[y + run * dy, x + run * dx] == c:
                    run += 1
                if run == 5:
                    return True
    return False


def scattered_game(w, h, stones, rng):
    """Moves of `stones` stones on a w x h board, colours alternating, with no five in a row."""
    while True:
        cells = rng.choice(w * h, size=stones, replace=False)
        moves = np.stack([cells % w, cells // w], axis=1)
        board = np.zeros((h, w), dtype=np.int8)
        board[moves[:, 1], moves[:, 0]] = np.where(np.arange(stones) % 2 == 0, 1, 2)
        if not has_five(board):
            return moves


def board_from_moves(w, h, moves):
    """The side to move's view after the moves (the mover of move i owns it when i has the
    parity of the move count)."""
    board = np.zeros((h, w), dtype=np.int8)
    n = len(moves)
    for i, (x, y) in enumerate(moves):
        board[y, x] = nf.OWN if i % 2 == n % 2 else nf.OTHER
    return board


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("checkpoint", help="train_network.py's checkpoint")
    ap.add_argument("data", nargs="+", help="the self-play files it was trained on (their held-out positions are used)")
    ap.add_argument("--out", default="eval/network/caro_network.bin")
    ap.add_argument("--reference", default="tests/eval/network_reference.txt")
    ap.add_argument("--positions", type=int, default=100, help="held-out positions in the reference file")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()

    net, unseen, epochs = float_network_of(args.checkpoint)
    print("%s: %d epochs; %d of %d codebook rows never met in training, set to zero"
          % (args.checkpoint, epochs, unseen, nf.CLASS_COUNT - 1))
    qnet, clipped = nf.quantize(net)
    if clipped:
        print("warning: %d weights beyond the integer ranges were clipped" % clipped)
    nf.write_network(args.out, qnet)
    if not nf.read_network(args.out).same_as(qnet):
        sys.exit("the file written does not read back the same")
    print("wrote %s (%d bytes)" % (args.out, os.path.getsize(args.out)))

    try:
        sets, games = nf.read_selfplay(args.data, progress=nf.stderr_progress)
    except (nf.DataError, OSError) as e:
        sys.exit(str(e))
    rng = np.random.default_rng(args.seed)
    chosen = {}
    total_held = sum(int(nf.held_out(p.key).sum()) for p in sets.values())
    all_err = []
    for size, positions in sets.items():
        held = positions.subset(np.flatnonzero(nf.held_out(positions.key)))
        if not len(held):
            continue
        fv = nf.float_values(net, held.boards)
        iv = nf.int_values(qnet, held.boards)
        err = np.abs(fv - iv)
        all_err.append(err)
        print("%dx%d, %d held out: |float - int| mean %.2f, 99%% %.1f, largest %.1f; score RMSE float %.1f, int %.1f"
              % (size, size, len(held), err.mean(), np.percentile(err, 99), err.max(),
                 np.sqrt(np.mean((fv + held.base - held.score) ** 2)),
                 np.sqrt(np.mean((iv + held.base - held.score) ** 2))))
        # This size's share of the reference positions, a few at least.
        count = min(len(held), max(10, round(args.positions * len(held) / total_held)))
        pick = np.sort(rng.choice(len(held), size=count, replace=False))
        chosen[size] = [(size, size, games[held.game[i]][:held.moves[i]].astype(np.int64), fv[i], iv[i])
                        for i in pick]
    err = np.concatenate(all_err)
    print("all held out: |float - int| mean %.2f, largest %.1f score units" % (err.mean(), err.max()))

    lines = [row for size in sorted(chosen) for row in chosen[size]]
    for w, h, moves, fv, iv in lines:
        # The moves written must give the board valued.
        assert nf.int_values(qnet, board_from_moves(w, h, moves))[0] == iv
    extras = [(15, 15, np.zeros((0, 2), dtype=np.int64)), (20, 20, np.zeros((0, 2), dtype=np.int64)),
              (20, 12, scattered_game(20, 12, 70, rng)), (9, 17, scattered_game(9, 17, 45, rng))]
    for w, h, moves in extras:
        board = board_from_moves(w, h, moves)
        lines.append((w, h, moves, nf.float_values(net, board)[0], nf.int_values(qnet, board)[0]))
    with open(args.reference, "w") as f:
        f.write("# W H float_score int_score moves (x,y, colour 1 first): the network in %s on held-out "
                "self-play positions and a few others, side to move's view; written by "
                "tools/tune/export_network.py\n" % os.path.basename(args.out))
        for w, h, moves, fv, iv in lines:
            f.write("%d %d %.1f %d%s\n" % (w, h, fv, iv, "".join(" %d,%d" % (x, y) for x, y in moves)))
    print("wrote %s (%d positions)" % (args.reference, len(lines)))


if __name__ == "__main__":
    main()
