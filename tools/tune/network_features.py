"""The network evaluation's features, its integer model and its weight file, in numpy alone
(docs/network.md has the definitions these functions follow number for number).

Boards are arrays indexed [y, x] holding the side to move's view of each point:
  0 empty, 1 a stone of the side to move, 2 a stone of the other side, 3 a blocked point.
A batch of boards is an array (B, H, W) of one board shape.

For every perspective (0 the side to move, 1 the other side), point and direction (0 (1, 0),
1 (0, 1), 2 (1, -1), 3 (1, 1)) the line of nine points centred on the point gets a raw index
r = z * 3^8 + sum_k s_k * 3^k (z the centre, s_k the neighbours at -4..-1, +1..+4), and the line
and its reversal share one class. The value of a board is read from the classes alone.

The self-play reader turns tarvin-selfplay's files into such boards (see read_selfplay).
"""
import struct
import sys
import time

import numpy as np

FEATURES = 16          # codebook features per class
HIDDEN = 32            # hidden units
RAW_COUNT = 3 ** 9     # raw line indices
CLASS_COUNT = 9963     # classes: raw indices up to reversal
SCORE_SCALE = 508      # score units per unit of the float model's output
VALUE_LIMIT = 9999     # the integer value is held within this, either way

EMPTY, OWN, OTHER, BLOCKED = 0, 1, 2, 3

# The four directions as steps (dx, dy), and the neighbours' offsets along them.
DIRECTIONS = ((1, 0), (0, 1), (1, -1), (1, 1))
OFFSETS = (-4, -3, -2, -1, 1, 2, 3, 4)


def _reverse(raw):
    """The raw index of the same line read the other way: neighbour k and 7 - k exchange."""
    z = raw // 3 ** 8
    rev = z * 3 ** 8
    for k in range(8):
        rev = rev + (raw // 3 ** k) % 3 * 3 ** (7 - k)
    return rev


def _class_table():
    raw = np.arange(RAW_COUNT, dtype=np.int64)
    canonical_raw = np.minimum(raw, _reverse(raw))
    is_canonical = raw <= _reverse(raw)
    rank = np.cumsum(is_canonical) - 1   # rank among the canonical raw indices
    table = rank[canonical_raw].astype(np.int16)
    assert int(is_canonical.sum()) == CLASS_COUNT
    return table


# CLASS_OF_RAW[r]: the class (0 .. 9962) of raw index r.
CLASS_OF_RAW = _class_table()
REVERSED_RAW = _reverse(np.arange(RAW_COUNT, dtype=np.int64))

# What a point's content reads as in each perspective's line: 0 empty, 1 the perspective's
# stone, 2 the other colour's stone or a blocked point (rows: perspective; columns: content).
_PERSPECTIVE_CODE = np.array([[0, 1, 2, 2],
                              [0, 2, 1, 2]], dtype=np.int32)


def raw_indices(boards):
    """Raw line indices of a batch of boards (B, H, W): an int32 array (B, 2, H, W, 4), by
    perspective (side to move first), point and direction. Points beyond the edge count as
    blocked, so the boards are padded by four blocked points on every side."""
    boards = np.asarray(boards)
    if boards.ndim == 2:
        boards = boards[None]
    b, h, w = boards.shape
    padded = np.full((b, h + 8, w + 8), BLOCKED, dtype=np.int8)
    padded[:, 4:4 + h, 4:4 + w] = boards
    out = np.empty((b, 2, h, w, 4), dtype=np.int32)
    for p in range(2):
        code = _PERSPECTIVE_CODE[p][padded]
        centre = code[:, 4:4 + h, 4:4 + w]
        for d, (dx, dy) in enumerate(DIRECTIONS):
            r = centre * 3 ** 8
            for k, t in enumerate(OFFSETS):
                y0, x0 = 4 + t * dy, 4 + t * dx
                r = r + code[:, y0:y0 + h, x0:x0 + w] * 3 ** k
            out[:, p, :, :, d] = r
    return out


def board_classes(boards):
    """Classes of a batch of boards (B, H, W): an int16 array (B, 2, H*W, 4), by perspective (side
    to move first), point (y * W + x) and direction."""
    raw = raw_indices(boards)
    b, _, h, w, _ = raw.shape
    return CLASS_OF_RAW[raw].reshape(b, 2, h * w, 4)


# ---------------------------------------------------------------------------------------------
# The float model and the integer model

def round_half_away(v):
    """Rounds to the nearest integer, halves away from zero (as C++'s std::round)."""
    v = np.asarray(v, dtype=np.float64)
    return np.sign(v) * np.floor(np.abs(v) + 0.5)


class FloatNetwork:
    """The trained weights: E (N, F), W1 (H, 2F), b1 (H), W2 (H), b2 (a number)."""

    def __init__(self, e, w1, b1, w2, b2):
        self.e = np.asarray(e, dtype=np.float64)
        self.w1 = np.asarray(w1, dtype=np.float64)
        self.b1 = np.asarray(b1, dtype=np.float64).reshape(-1)
        self.w2 = np.asarray(w2, dtype=np.float64).reshape(-1)
        self.b2 = float(np.asarray(b2, dtype=np.float64).reshape(-1)[0])


class IntNetwork:
    """The engine's integer weights: eq (N, F) int16, w1q (H, 2F) int16, b1q (H) int32,
    w2q (H) int16, b2q int32. Kept as int64 arrays for exact arithmetic."""

    def __init__(self, eq, w1q, b1q, w2q, b2q):
        self.eq = np.asarray(eq, dtype=np.int64)
        self.w1q = np.asarray(w1q, dtype=np.int64)
        self.b1q = np.asarray(b1q, dtype=np.int64).reshape(-1)
        self.w2q = np.asarray(w2q, dtype=np.int64).reshape(-1)
        self.b2q = int(np.asarray(b2q, dtype=np.int64).reshape(-1)[0])

    def same_as(self, other):
        return (np.array_equal(self.eq, other.eq) and np.array_equal(self.w1q, other.w1q)
                and np.array_equal(self.b1q, other.b1q) and np.array_equal(self.w2q, other.w2q)
                and self.b2q == other.b2q)


# The steps of the weights the engine holds: E in 127ths, W1 and W2 in 64ths.
E_STEP, W1_STEP, W2_STEP = 127, 64, 64


def on_engine_grid(net):
    """The float network with E, W1 and W2 rounded to the steps the engine's integers hold (as
    quantize() rounds them): the model the training's forward pass computes, whose quantization
    loses nothing in the weights."""
    snap = lambda w, step: round_half_away(w * step) / step
    return FloatNetwork(snap(net.e, E_STEP), snap(net.w1, W1_STEP), net.b1, snap(net.w2, W2_STEP), net.b2)


def quantize(net):
    """The integer weights of a float network. Returns the IntNetwork and the number of weights
    the clamps cut (0 when training kept the weights in range)."""
    e = round_half_away(net.e * E_STEP)
    w1 = round_half_away(net.w1 * W1_STEP)
    w2 = round_half_away(net.w2 * W2_STEP)
    clipped = int((np.abs(e) > 8000).sum() + (np.abs(w1) > 2047).sum() + (np.abs(w2) > 32767).sum())
    eq = np.clip(e, -8000, 8000)
    eq[0] = 0
    return IntNetwork(eq, np.clip(w1, -2047, 2047), round_half_away(net.b1 * 127 * 64),
                      np.clip(w2, -32767, 32767), round_half_away(net.b2 * 127 * 64)), clipped


def _batches(boards, size):
    boards = np.asarray(boards)
    if boards.ndim == 2:
        boards = boards[None]
    for i in range(0, len(boards), size):
        yield boards[i:i + size]


def float_values(net, boards, batch=64):
    """The float model's values of a batch of boards, in score units from the side to move's
    view (float64)."""
    out = []
    for part in _batches(boards, batch):
        classes = board_classes(part)                    # (B, 2, P, 4)
        u = net.e[classes].sum(axis=3)                   # (B, 2, P, F)
        a = np.clip(u, 0.0, 1.0).sum(axis=2)             # (B, 2, F)
        x = a.reshape(len(part), -1) / 16.0              # side to move's features first
        h = np.clip(x @ net.w1.T + net.b1, 0.0, 1.0)
        out.append(SCORE_SCALE * (h @ net.w2 + net.b2))
    return np.concatenate(out)


def int_values(net, boards, batch=64):
    """The integer model's values of a batch of boards, exactly as the engine computes them:
    int64 arithmetic, >> the arithmetic shift (rounding down)."""
    out = []
    for part in _batches(boards, batch):
        classes = board_classes(part)
        uq = net.eq[classes].sum(axis=3)                 # (B, 2, P, F)
        aq = np.clip(uq, 0, 127).sum(axis=2)             # (B, 2, F)
        xq = aq.reshape(len(part), -1) >> 4
        hq = np.clip((xq @ net.w1q.T + net.b1q) >> 6, 0, 127)
        value = (hq @ net.w2q + net.b2q) >> 4
        out.append(np.clip(value, -VALUE_LIMIT, VALUE_LIMIT))
    return np.concatenate(out)


# ---------------------------------------------------------------------------------------------
# The weight file

MAGIC = b"TVNN"
VERSION = 1
FILE_BYTES = 20 + CLASS_COUNT * FEATURES * 2 + HIDDEN * 2 * FEATURES * 2 + HIDDEN * 4 + HIDDEN * 2 + 4


def _check_range(name, a, lo, hi):
    if a.min() < lo or a.max() > hi:
        raise ValueError("%s out of range [%d, %d]: %d .. %d" % (name, lo, hi, a.min(), a.max()))


def network_bytes(net):
    """The weight file's contents for an IntNetwork of the engine's sizes."""
    if net.eq.shape != (CLASS_COUNT, FEATURES) or net.w1q.shape != (HIDDEN, 2 * FEATURES) \
            or net.b1q.shape != (HIDDEN,) or net.w2q.shape != (HIDDEN,):
        raise ValueError("the network's sizes are not %d x %d x %d" % (CLASS_COUNT, FEATURES, HIDDEN))
    _check_range("Eq", net.eq, -8000, 8000)
    _check_range("W1q", net.w1q, -2047, 2047)
    _check_range("W2q", net.w2q, -32767, 32767)
    _check_range("b1q", net.b1q, -2 ** 31, 2 ** 31 - 1)
    _check_range("b2q", np.array([net.b2q]), -2 ** 31, 2 ** 31 - 1)
    if np.any(net.eq[0] != 0):
        raise ValueError("the codebook's row 0 (the empty line) is not zero")
    data = (MAGIC + struct.pack("<4I", VERSION, FEATURES, HIDDEN, CLASS_COUNT)
            + net.eq.astype("<i2").tobytes() + net.w1q.astype("<i2").tobytes()
            + net.b1q.astype("<i4").tobytes() + net.w2q.astype("<i2").tobytes()
            + struct.pack("<i", net.b2q))
    assert len(data) == FILE_BYTES
    return data


def write_network(path, net):
    with open(path, "wb") as f:
        f.write(network_bytes(net))


def parse_network(data):
    """An IntNetwork from a weight file's contents; ValueError for a file the engine would refuse."""
    if data[:4] != MAGIC:
        raise ValueError("not a network file (magic %r, expected %r)" % (bytes(data[:4]), MAGIC))
    if len(data) < 20:
        raise ValueError("the file ends inside its header")
    version, f, h, n = struct.unpack_from("<4I", data, 4)
    if version != VERSION:
        raise ValueError("version %d, expected %d" % (version, VERSION))
    if (f, h, n) != (FEATURES, HIDDEN, CLASS_COUNT):
        raise ValueError("sizes F %d, H %d, N %d, expected %d, %d, %d"
                         % (f, h, n, FEATURES, HIDDEN, CLASS_COUNT))
    if len(data) != FILE_BYTES:
        raise ValueError("%d bytes, expected %d" % (len(data), FILE_BYTES))
    pos = 20

    def take(dtype, count):
        nonlocal pos
        a = np.frombuffer(data, dtype=dtype, count=count, offset=pos)
        pos += a.nbytes
        return a.astype(np.int64)

    eq = take("<i2", n * f).reshape(n, f)
    w1q = take("<i2", h * 2 * f).reshape(h, 2 * f)
    b1q = take("<i4", h)
    w2q = take("<i2", h)
    b2q = take("<i4", 1)
    return IntNetwork(eq, w1q, b1q, w2q, b2q)


def read_network(path):
    with open(path, "rb") as f:
        return parse_network(f.read())


# ---------------------------------------------------------------------------------------------
# Self-play data

P_FIELDS = 40          # fields after "P" in a P line
P_FIELDS_BEFORE_MOVES = 39


class DataError(Exception):
    pass


# The classical evaluation the network's value is added to (NetworkBaseWeights in
# eval/classical/classical_weights.h, the learned weights it was trained over): class weights for
# the side to move and the other side (classes 2..9), the positional factor, the class scale and
# the divisor. The positional sum is that of the stones of
# the last plies, as a search counts it from its root a few plies up.
LEARNED_MOVER = (938, 703, 768, 1150, 1463, 1999, 1612, 2419)
LEARNED_WAITER = (354, 213, 276, 410, 592, 1195, 384, 576)
LEARNED_POSITIONAL, LEARNED_CLASS_SCALE, LEARNED_DIVISOR = 12, 16, 128
BASE_POSITIONAL_STONES = 4


def learned_base(words):
    """The learned classical value of a P line's position for its side to move, in score units."""
    stm = int(words[2])
    c1 = [int(v) for v in words[6:14]]
    c2 = [int(v) for v in words[14:22]]
    own, other = (c1, c2) if stm == 1 else (c2, c1)
    classes = sum(o * m for o, m in zip(own, LEARNED_MOVER)) - sum(o * w for o, w in zip(other, LEARNED_WAITER))
    positional = sum(int(v) for v in words[22:22 + BASE_POSITIONAL_STONES]) * (1 if stm == 1 else -1)
    raw = LEARNED_CLASS_SCALE * classes + LEARNED_POSITIONAL * positional
    return int(raw / LEARNED_DIVISOR)  # toward zero, as the engine divides


class Positions:
    """The positions of one board size: boards (n, size, size) int8 from the side to move's view,
    and per position its key (uint64), search score (int16, side to move's view), result (int8:
    2 won, 1 drawn, 0 lost for the side to move), game (int32, an index into the games' move
    lists), moves (int16, the game's moves played before it) and base (int16, the learned
    classical value the network's value is added to)."""

    def __init__(self, size, boards, key, score, result, game, moves, base):
        self.size = size
        self.boards, self.key, self.score = boards, key, score
        self.result, self.game, self.moves = result, game, moves
        self.base = base

    def __len__(self):
        return len(self.key)

    def subset(self, index):
        return Positions(self.size, self.boards[index], self.key[index], self.score[index],
                         self.result[index], self.game[index], self.moves[index], self.base[index])


def held_out(keys):
    """One position in ten, chosen by a hash of its key (the same on every run)."""
    mixed = (np.asarray(keys, dtype=np.uint64) * np.uint64(0x9E3779B97F4A7C15)) >> np.uint64(32)
    return mixed % np.uint64(10) == np.uint64(0)


def boards_of_game(game_moves, size, counts):
    """The boards after the first counts[i] moves of a game (moves as (x, y) rows in order, black
    first), each from the view of the side then to move: stones of the moves whose index has the
    parity of the count are its own."""
    order = np.full((size, size), -1, dtype=np.int32)
    order[game_moves[:, 1], game_moves[:, 0]] = np.arange(len(game_moves), dtype=np.int32)
    counts = np.asarray(counts, dtype=np.int32)[:, None, None]
    placed = (order >= 0) & (order < counts)
    own = (order % 2) == (counts % 2)
    return np.where(placed, np.where(own, OWN, OTHER), EMPTY).astype(np.int8)


def _parse_game(path, number, words):
    """A G line's size and moves ((m, 2) int16 array of x, y)."""
    try:
        size = int(words[2])
        moves = np.array([[int(c) for c in w.split(",")] for w in words[4:]], dtype=np.int16)
    except ValueError:
        raise DataError("%s:%d: a G line that does not read as one" % (path, number))
    moves = moves.reshape(-1, 2)
    if len(moves) and (moves.min() < 0 or moves.max() >= size):
        raise DataError("%s:%d: a move off the %dx%d board" % (path, number, size, size))
    if len(np.unique(moves[:, 1].astype(np.int32) * size + moves[:, 0])) != len(moves):
        raise DataError("%s:%d: a point played twice" % (path, number))
    return size, moves


def read_selfplay(paths, progress=None):
    """Reads tarvin-selfplay files: returns ({size: Positions}, games), games a list of the games'
    moves ((m, 2) int16 arrays of x, y). Only P lines followed by their game's G line count; a
    position met twice (same key) is kept once. Raises DataError for a file that cannot be used,
    among them files written before the P lines carried the move count."""
    columns = {}          # size -> lists of the columns below
    boards = {}
    games = []
    lines_read = 0
    last_report = time.time()
    for path in paths:
        with open(path) as f:
            pending = []
            for number, line in enumerate(f, 1):
                lines_read += 1
                if line.startswith("P "):
                    words = line.split()
                    if len(words) - 1 == P_FIELDS_BEFORE_MOVES:
                        raise DataError(
                            "%s:%d: the P lines have no move count (the last field, `moves`): the file "
                            "was written by an older tarvin-selfplay; the network's training needs the "
                            "stones, so write the data again with the present one" % (path, number))
                    if len(words) - 1 != P_FIELDS:
                        raise DataError("%s:%d: a P line with %d fields, expected %d"
                                        % (path, number, len(words) - 1, P_FIELDS))
                    try:
                        pending.append((int(words[1], 16), int(words[2]), int(words[3]),
                                        int(words[4]), int(words[5]), int(words[-1]), number,
                                        learned_base(words)))
                    except ValueError:
                        raise DataError("%s:%d: a P line that does not read as one" % (path, number))
                elif line.startswith("G "):
                    if not line.endswith("\n"):
                        break   # the last game of a file still being written
                    size, moves = _parse_game(path, number, line.split())
                    if pending:
                        g = len(games)
                        games.append(moves)
                        counts = []
                        for key, stm, score, result, psize, count, pnumber, base in pending:
                            if psize != size or count > len(moves):
                                raise DataError("%s:%d: the position does not belong to the game on line %d"
                                                % (path, pnumber, number))
                            if stm != (1 if count % 2 == 0 else 0):
                                raise DataError("%s:%d: the side to move does not match the move count"
                                                % (path, pnumber))
                            counts.append(count)
                            cols = columns.setdefault(size, ([], [], [], [], [], []))
                            cols[0].append(key)
                            cols[1].append(score)
                            cols[2].append(result)
                            cols[3].append(g)
                            cols[4].append(count)
                            cols[5].append(base)
                        boards.setdefault(size, []).append(boards_of_game(moves, size, counts))
                    pending = []
                if progress and time.time() - last_report > 2:
                    last_report = time.time()
                    progress("read %d lines, %d positions"
                             % (lines_read, sum(len(c[0]) for c in columns.values())))
    sets = {}
    for size, cols in sorted(columns.items()):
        key = np.array(cols[0], dtype=np.uint64)
        # The first of each key, in file order.
        _, first = np.unique(key, return_index=True)
        first.sort()
        sets[size] = Positions(size, np.concatenate(boards[size])[first], key[first],
                               np.array(cols[1], dtype=np.int16)[first],
                               np.array(cols[2], dtype=np.int8)[first],
                               np.array(cols[3], dtype=np.int32)[first],
                               np.array(cols[4], dtype=np.int16)[first],
                               np.array(cols[5], dtype=np.int16)[first])
    if not sets:
        raise DataError("no positions in " + ", ".join(paths))
    return sets, games


def stderr_progress(message):
    print(message, file=sys.stderr, flush=True)
