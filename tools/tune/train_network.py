#!/usr/bin/python3
"""Trains the network evaluation (docs/network.md) on tarvin-selfplay positions.

The model: a codebook row per class of line pattern, summed over the four directions at every
point, clipped to [0, 1], summed over the board for the side to move and for the other side,
then a clipped hidden layer of 32 and one output; the value is 508 x the output, in score units
from the side to move's view, added to the learned classical evaluation's value (the engine's
network evaluation is their sum, so that the network learns what the classical value misses and
the class weights the search leans on stay). The win probability sigmoid(value / K) is fitted (cross-entropy) to
a mix of sigmoid(search score / K) and the game's result (--mix, the result's share), so the
value stays on the search's score scale.

One position in ten, chosen by a hash of its key, is held out: after every epoch the script
prints the loss and the value's RMSE against the search's score on them. A checkpoint (model,
optimizer, epoch) is written after every epoch; the same command run again goes on from it, and
a larger --epochs trains further. export_network.py turns the checkpoint into the engine's file.

The forward pass computes with the weights as the engine holds them (codebook in 127ths, both
layers in 64ths; the gradient passes straight through to the float weights), and the weights
are kept where the engine's integers can hold them (codebook within +-60, first layer within
+-31.9, second within +-500): quantizing the trained model loses nothing in the weights and
never clips.

Usage:
  /usr/bin/python3 tools/tune/train_network.py build/tune/network_selfplay*.txt --checkpoint build/tune/network.pt
"""
import argparse
import math
import os
import sys
import time

import numpy as np
import torch
import torch.nn.functional as fn
from torch import nn

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import network_features as nf  # noqa: E402

E_LIMIT = 60.0
W1_LIMIT = 31.9
W2_LIMIT = 500.0


def log(message):
    print(message, file=sys.stderr, flush=True)


def on_grid(w, step):
    """w rounded to multiples of 1 / step, halves away from zero, as the engine's integers hold it."""
    return torch.sign(w) * torch.floor(w.abs() * step + 0.5) / step


def engine_weight(w, step):
    """w as the engine holds it in the forward pass, with the gradient passed straight through to
    w: the model trains on the values the engine will compute with, so that quantizing it loses
    nothing in the weights (rounding the first layer alone would move the value by tens of score
    units)."""
    return w + (on_grid(w, step) - w).detach()


class PointSums(torch.autograd.Function):
    """a_P = sum over the points of clamp(sum over the directions of E[class], 0, 1), for every
    board and perspective, with its gradient for the codebook E. The codebook is read on the
    engine's grid, its gradient passed straight through. Computed with numpy: torch's CPU row
    gathers and scatters are several times slower here, and these sums are nearly all the work.

    bags (M, 4): the classes of the points that have a line other than the empty one (the others
    add nothing, row 0 being zero); owner (M,): their board * 2 + perspective, in increasing
    order; count: boards * 2."""

    @staticmethod
    def forward(ctx, weight, bags, owner, count):
        e = on_grid(weight.detach(), nf.E_STEP).numpy()
        u = e[bags[:, 0]] + e[bags[:, 1]] + e[bags[:, 2]] + e[bags[:, 3]]
        starts = np.flatnonzero(np.r_[True, owner[1:] != owner[:-1]])
        a = np.zeros((count, e.shape[1]), dtype=e.dtype)
        a[owner[starts]] = np.add.reduceat(np.clip(u, 0.0, 1.0), starts, axis=0)
        ctx.bags, ctx.owner = bags, owner
        ctx.inside = (u >= 0.0) & (u <= 1.0)
        ctx.rows = weight.shape[0]
        return torch.from_numpy(a)

    @staticmethod
    def backward(ctx, grad):
        g = torch.from_numpy(grad.numpy()[ctx.owner] * ctx.inside)
        out = torch.zeros(ctx.rows, g.shape[1], dtype=g.dtype)
        for k in range(4):
            out.index_add_(0, torch.from_numpy(ctx.bags[:, k]), g)
        out[0] = 0.0   # the empty line's row stays zero
        return out, None, None, None


class Network(nn.Module):
    """The float model. forward() takes a batch's classes (B, 2, P, 4) as numpy, by board,
    perspective (side to move first), point and direction, and returns the values in score units."""

    def __init__(self):
        super().__init__()
        self.codebook = nn.Embedding(nf.CLASS_COUNT, nf.FEATURES, padding_idx=0)
        self.hidden = nn.Linear(2 * nf.FEATURES, nf.HIDDEN)
        self.output = nn.Linear(nf.HIDDEN, 1)

    def cold_start(self, generator, sample, score):
        """Starting weights fitted to a sample of positions (a list of class arrays, one per board
        size, and their search scores): small codebook rows, positive on average, so that the
        points near stones start inside the point clip's open range; first-layer rows scaled and
        biased so that every hidden unit spreads around the middle of its clip over the sample
        (none dead, none saturated); output weights large enough to pass the gradient down, with
        the bias that gives the sample's mean score."""
        with torch.no_grad():
            self.codebook.weight.uniform_(-0.02, 0.08, generator=generator)
            self.codebook.weight[0].zero_()
            self.hidden.weight.normal_(0.0, 1.0, generator=generator)
            self.hidden.bias.zero_()
            self.output.weight.normal_(0.0, 0.3, generator=generator)
            self.output.bias.zero_()
            x = torch.cat([self.inputs(classes) for classes in sample])
            pre = self.hidden(x)
            scale = 0.25 / pre.std(dim=0).clamp(min=1e-6)
            self.hidden.weight.mul_(scale[:, None])
            self.hidden.bias.copy_(0.5 - self.hidden.weight @ x.mean(dim=0))
            h = self.hidden(x).clamp(0.0, 1.0)
            self.output.bias.fill_(float(score.mean()) / nf.SCORE_SCALE - float(self.output(h).mean()))

    def inputs(self, classes):
        """x = [a_stm, a_other] / 16 of a batch's classes."""
        b = classes.shape[0]
        flat = classes.reshape(b * 2, -1, 4)
        owner, point = np.nonzero((flat != 0).any(axis=2))
        a = PointSums.apply(self.codebook.weight, flat[owner, point].astype(np.intp), owner, b * 2)
        return a.view(b, 2 * nf.FEATURES) / 16.0

    def forward(self, classes):
        w1 = engine_weight(self.hidden.weight, nf.W1_STEP)
        w2 = engine_weight(self.output.weight, nf.W2_STEP)
        h = fn.linear(self.inputs(classes), w1, self.hidden.bias).clamp(0.0, 1.0)
        return nf.SCORE_SCALE * fn.linear(h, w2, self.output.bias).squeeze(1)

    def keep_in_range(self):
        with torch.no_grad():
            self.codebook.weight.clamp_(-E_LIMIT, E_LIMIT)
            self.codebook.weight[0].zero_()
            self.hidden.weight.clamp_(-W1_LIMIT, W1_LIMIT)
            self.output.weight.clamp_(-W2_LIMIT, W2_LIMIT)



class Data:
    """The positions of one board size, as tensors for the loss."""

    def __init__(self, positions, k, mix):
        self.positions = positions
        self.score = torch.from_numpy(positions.score.astype(np.float32))
        # The engine adds the network's value to the learned classical one: the network learns
        # what that value misses.
        self.base = torch.from_numpy(positions.base.astype(np.float32))
        self.result = torch.from_numpy(positions.result.astype(np.float32) / 2.0)
        self.target = mix * self.result + (1 - mix) * torch.sigmoid(self.score / k)

    def __len__(self):
        return len(self.positions)


def batch_losses(model, data, index, k):
    """The values of the positions `index` of data, their mean cross-entropy against the target, and
    their classes."""
    classes = nf.board_classes(data.positions.boards[index])
    idx = torch.from_numpy(index)
    value = model(classes) + data.base[idx]
    loss = fn.binary_cross_entropy_with_logits(value / k, data.target[idx])
    return value, loss, classes


def evaluate(model, sets, k, batch):
    """Held-out loss, value RMSE against the score, and the result MSE of sigmoid(value / K)."""
    total = loss_sum = sq_sum = result_sum = 0.0
    with torch.no_grad():
        for data in sets:
            for start in range(0, len(data), batch):
                index = np.arange(start, min(start + batch, len(data)))
                value, loss, _ = batch_losses(model, data, index, k)
                idx = torch.from_numpy(index)
                loss_sum += float(loss) * len(index)
                sq_sum += float(((value - data.score[idx]) ** 2).sum())
                result_sum += float(((torch.sigmoid(value / k) - data.result[idx]) ** 2).sum())
                total += len(index)
    return loss_sum / total, math.sqrt(sq_sum / total), result_sum / total


def epoch_batches(sets, batch, rng):
    """The epoch's batches as (set number, indices): each size shuffled and cut, the batches of
    both sizes then shuffled together."""
    batches = []
    for s, data in enumerate(sets):
        order = rng.permutation(len(data))
        batches += [(s, order[i:i + batch]) for i in range(0, len(order), batch)]
    return [batches[i] for i in rng.permutation(len(batches))]


def save_checkpoint(path, state):
    tmp = path + ".tmp"
    torch.save(state, tmp)
    os.replace(tmp, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("data", nargs="+", help="tarvin-selfplay output files")
    ap.add_argument("--checkpoint", default="build/tune/network.pt",
                    help="written after every epoch; an existing one is continued from")
    ap.add_argument("--epochs", type=int, default=4)
    ap.add_argument("--batch", type=int, default=512)
    ap.add_argument("--lr", type=float, default=1e-3, help="Adam's learning rate in the first epoch")
    ap.add_argument("--lr-decay", type=float, default=0.5, help="the learning rate's factor from one epoch to the next")
    ap.add_argument("--e-decay", type=float, default=0.01, help="weight decay on the codebook (decoupled, AdamW)")
    ap.add_argument("--mix", type=float, default=0.2, help="the game result's share in the target; the rest is the score's")
    ap.add_argument("--k", type=float, default=600.0, help="score units per logistic unit")
    ap.add_argument("--threads", type=int, default=1, help="torch threads")
    ap.add_argument("--seed", type=int, default=1)
    args = ap.parse_args()
    torch.set_num_threads(args.threads)

    started = time.time()
    try:
        sets, _ = nf.read_selfplay(args.data, progress=log)
    except (nf.DataError, OSError) as e:
        sys.exit(str(e))
    train, held = [], []
    for size, positions in sets.items():
        out = nf.held_out(positions.key)
        train.append(Data(positions.subset(np.flatnonzero(~out)), args.k, args.mix))
        held.append(Data(positions.subset(np.flatnonzero(out)), args.k, args.mix))
        log("%dx%d: %d positions, %d held out" % (size, size, len(positions), int(out.sum())))
    train = [d for d in train if len(d)]
    held = [d for d in held if len(d)]
    if not train or not held:
        sys.exit("too few positions to train on and to hold out")
    n_train = sum(len(d) for d in train)
    held_scores = torch.cat([d.score for d in held])
    log("read in %.1f s; %d positions to train on; held out: score RMS %.1f (the RMSE of a value of 0)"
        % (time.time() - started, n_train, float(held_scores.pow(2).mean().sqrt())))

    torch.manual_seed(args.seed)
    model = Network()
    rng = np.random.default_rng(args.seed)
    sample = [np.sort(rng.permutation(len(d))[:256]) for d in train]
    model.cold_start(torch.Generator().manual_seed(args.seed),
                     [nf.board_classes(d.positions.boards[i]) for d, i in zip(train, sample)],
                     torch.cat([d.score[torch.from_numpy(i)] - d.base[torch.from_numpy(i)]
                                for d, i in zip(train, sample)]))
    optimizer = torch.optim.AdamW([
        {"params": [model.codebook.weight], "weight_decay": args.e_decay},
        {"params": list(model.hidden.parameters()) + list(model.output.parameters()), "weight_decay": 0.0},
    ], lr=args.lr)
    class_count = torch.zeros(nf.CLASS_COUNT, dtype=torch.int64)
    epoch = 0
    if os.path.exists(args.checkpoint):
        state = torch.load(args.checkpoint)
        model.load_state_dict(state["model"])
        optimizer.load_state_dict(state["optimizer"])
        class_count = state["class_count"]
        epoch = state["epoch"]
        log("continuing %s after epoch %d" % (args.checkpoint, epoch))
        changed = [k for k, v in state["args"].items()
                   if k not in ("epochs", "threads", "checkpoint") and vars(args).get(k) != v]
        if changed:
            log("note: the checkpoint was trained with other options: " + ", ".join(
                "--%s %s (now %s)" % (k.replace("_", "-"), state["args"][k], vars(args)[k]) for k in changed))
    else:
        os.makedirs(os.path.dirname(os.path.abspath(args.checkpoint)), exist_ok=True)
        loss, rmse, result_mse = evaluate(model, held, args.k, 1024)
        log("start: held out loss %.5f  score RMSE %.1f  result MSE %.4f" % (loss, rmse, result_mse))
    if epoch >= args.epochs:
        log("%d epochs done already (--epochs %d); nothing to train" % (epoch, args.epochs))
        return

    while epoch < args.epochs:
        lr = args.lr * args.lr_decay ** epoch
        for group in optimizer.param_groups:
            group["lr"] = lr
        batches = epoch_batches(train, args.batch, np.random.default_rng([args.seed, epoch]))
        model.train()
        epoch_start = last_report = time.time()
        cpu_start = time.process_time()
        loss_sum, seen = 0.0, 0
        for i, (s, index) in enumerate(batches):
            _, loss, classes = batch_losses(model, train[s], np.sort(index), args.k)
            optimizer.zero_grad()
            loss.backward()
            optimizer.step()
            model.keep_in_range()
            if epoch == 0:
                class_count += torch.bincount(torch.from_numpy(classes.reshape(-1).astype(np.int64)),
                                              minlength=nf.CLASS_COUNT)
            loss_sum += float(loss) * len(index)
            seen += len(index)
            now = time.time()
            if now - last_report > 10 or i + 1 == len(batches):
                last_report = now
                rate = (i + 1) / (now - epoch_start)
                log("epoch %d/%d  batch %d/%d  %.1f batch/s  lr %.2g  loss %.5f  (%.0f s left in the epoch)"
                    % (epoch + 1, args.epochs, i + 1, len(batches), rate, lr, loss_sum / seen,
                       (len(batches) - i - 1) / rate))
        epoch += 1
        loss, rmse, result_mse = evaluate(model, held, args.k, 1024)
        elapsed, cpu = time.time() - epoch_start, time.process_time() - cpu_start
        log("epoch %d done in %.0f s (per 100k positions %.0f s, %.0f s of CPU): train loss %.5f; "
            "held out loss %.5f  score RMSE %.1f  result MSE %.4f"
            % (epoch, elapsed, elapsed * 1e5 / n_train, cpu * 1e5 / n_train, loss_sum / seen, loss, rmse,
               result_mse))
        save_checkpoint(args.checkpoint, {"model": model.state_dict(), "optimizer": optimizer.state_dict(),
                                          "epoch": epoch, "class_count": class_count,
                                          "args": vars(args)})
        log("wrote " + args.checkpoint)


if __name__ == "__main__":
    main()
