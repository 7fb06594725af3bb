#!/usr/bin/python3
"""Tests of the network evaluation's Python side: classes, features, the integer model, the
weight file and the self-play reader (numpy only; the trainer's model is checked when torch is
installed).

  /usr/bin/python3 -m unittest tools/tune/network_test.py
  python3 tools/tune/network_test.py
"""
import os
import sys
import tempfile
import unittest

try:
    import numpy as np
except ImportError:
    # Another python3 may come first on the PATH without numpy; Debian's has it.
    if __name__ == "__main__" and os.path.exists("/usr/bin/python3") and sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    raise

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import network_features as nf  # noqa: E402

try:
    import torch
except ImportError:
    torch = None

CODES = {".": nf.EMPTY, "x": nf.OWN, "o": nf.OTHER, "#": nf.BLOCKED}


def board_of(rows):
    """A board from rows of text, the first row y = 0: x the side to move's stone, o the other's,
    # a blocked point."""
    return np.array([[CODES[c] for c in row] for row in rows], dtype=np.int8)


def random_board(rng, h, w, blocked=True):
    codes = [0, 1, 2, 3] if blocked else [0, 1, 2]
    p = [0.5, 0.22, 0.22, 0.06] if blocked else [0.5, 0.25, 0.25]
    return rng.choice(codes, size=(h, w), p=p).astype(np.int8)


def random_int_network(rng, f=nf.FEATURES, h=nf.HIDDEN):
    eq = rng.integers(-300, 300, size=(nf.CLASS_COUNT, f))
    eq[0] = 0
    return nf.IntNetwork(eq, rng.integers(-2047, 2048, size=(h, 2 * f)), rng.integers(-50000, 50000, size=h),
                         rng.integers(-3000, 3000, size=h), int(rng.integers(-50000, 50000)))


def random_float_network(rng):
    e = rng.normal(0.02, 0.15, size=(nf.CLASS_COUNT, nf.FEATURES))
    e[0] = 0
    return nf.FloatNetwork(e, rng.normal(0, 0.4, size=(nf.HIDDEN, 2 * nf.FEATURES)),
                           rng.normal(0.2, 0.5, size=nf.HIDDEN), rng.normal(0, 0.3, size=nf.HIDDEN), 0.1)


class ClassTableTest(unittest.TestCase):
    def test_classes_are_the_lines_up_to_reversal(self):
        raw = np.arange(nf.RAW_COUNT)
        digits = (raw[:, None] // 3 ** np.arange(9)) % 3          # s_0..s_7, then z
        rev = digits[:, 7::-1] @ 3 ** np.arange(8) + digits[:, 8] * 3 ** 8
        table = nf.CLASS_OF_RAW.astype(np.int64)
        self.assertEqual(nf.CLASS_COUNT, 9963)
        self.assertEqual(len(np.unique(table)), 9963)
        np.testing.assert_array_equal(table, table[rev])
        # Classes are the ranks of the smaller of a line and its reversal: one class per such pair.
        smaller = np.minimum(raw, rev)
        np.testing.assert_array_equal(table, np.searchsorted(np.unique(smaller), smaller))
        # Class 0 is the empty point among empty points, and nothing else.
        np.testing.assert_array_equal(np.flatnonzero(table == 0), [0])


class FeatureTest(unittest.TestCase):
    # y = 0 first; the board is 6 wide and 3 high.
    BOARD = ["x.o...",
             ".x#...",
             "..x..o"]

    def test_raw_indices_worked_by_hand(self):
        # (point, perspective, direction, neighbours s_0..s_7 at -4..-1, +1..+4, centre)
        cases = [
            ((1, 1), 0, 0, [2, 2, 2, 0, 2, 0, 0, 0], 1),   # off the board, then (0,1); # at (2,1)
            ((1, 1), 0, 3, [2, 2, 2, 1, 1, 2, 2, 2], 1),   # (0,0) and (2,2) along (1, 1)
            ((1, 1), 0, 2, [2, 2, 2, 0, 2, 2, 2, 2], 1),   # (0,2) and (2,0) along (1, -1)
            ((1, 1), 1, 2, [2, 2, 2, 0, 1, 2, 2, 2], 2),   # the same from the other side
            ((2, 1), 0, 1, [2, 2, 2, 2, 1, 2, 2, 2], 2),   # a blocked centre, along (0, 1)
            ((4, 1), 0, 0, [0, 1, 2, 0, 0, 2, 2, 2], 0),
            ((4, 1), 1, 0, [0, 2, 2, 0, 0, 2, 2, 2], 0),
        ]
        raw = nf.raw_indices(board_of(self.BOARD))[0]
        classes = nf.board_classes(board_of(self.BOARD))[0]
        for (x, y), p, d, s, z in cases:
            with self.subTest(point=(x, y), perspective=p, direction=d):
                expected = z * 3 ** 8 + sum(v * 3 ** k for k, v in enumerate(s))
                self.assertEqual(raw[p, y, x, d], expected)
                self.assertEqual(classes[p, y * 6 + x, d], nf.CLASS_OF_RAW[expected])

    def test_symmetries_and_colour_swap(self):
        rng = np.random.default_rng(5)
        net = random_int_network(rng)
        for h, w in ((9, 9), (7, 11)):
            board = random_board(rng, h, w)
            classes = nf.board_classes(board)[0]
            value = nf.int_values(net, board)[0]
            for k in range(4):
                for flip in (False, True):
                    image = np.rot90(board.T if flip else board, k)
                    with self.subTest(size=(w, h), rotation=k, flip=flip):
                        mirrored = nf.board_classes(np.ascontiguousarray(image))[0]
                        for p in range(2):
                            np.testing.assert_array_equal(np.sort(mirrored[p], axis=None),
                                                          np.sort(classes[p], axis=None))
                        self.assertEqual(nf.int_values(net, image)[0], value)
            swapped = np.where(board == 1, 2, np.where(board == 2, 1, board)).astype(np.int8)
            np.testing.assert_array_equal(nf.board_classes(swapped)[0], classes[::-1])


class IntegerModelTest(unittest.TestCase):
    def test_tiny_network_worked_by_hand(self):
        # A 3 x 1 board: the side to move's stone at x = 0. Directions 1, 2, 3 see only the point
        # itself among points off the board: class A (empty), B (own stone) or C (other's).
        board = board_of(["x.."])
        a, b, c = (nf.CLASS_OF_RAW[z * 3 ** 8 + 6560] for z in (0, 1, 2))
        # Along the row, the empty point (1,0) sees the stone just before it: 2,2,2,1 | 0,2,2,2.
        row = nf.CLASS_OF_RAW[2 + 6 + 18 + 27 + 2 * (243 + 729 + 2187)]
        eq = np.zeros((nf.CLASS_COUNT, 2), dtype=np.int64)
        eq[a], eq[b], eq[c], eq[row] = [40, -5], [30, 7], [-20, 50], [-200, 9]
        # Side to move: (0,0) 3B = [90, 21]; (1,0) 3A + row = [-80, -6] -> [0, 0]; (2,0) 3A =
        # [120, -15] -> [120, 0]; sum [210, 21]. Other side: (0,0) 3C = [-60, 150] -> [0, 127];
        # (1,0) and (2,0) 3A -> [120, 0] each; sum [240, 127]. xq = [13, 1, 15, 7].
        w1q = [[100, -50, 3, 40], [-64, 0, 0, 20]]
        b1q = [-500, 9000]
        # hq: (-500 + 1300 - 50 + 45 + 280) >> 6 = 1075 >> 6 = 16; (9000 - 832 + 140) >> 6 = 129 -> 127.
        cases = [
            ([-90, 3], -50, -70),        # -50 - 1440 + 381 = -1109; >> 4 rounds down to -70
            ([2000, 3000], -50, 9999),   # 412950 >> 4 = 25809, held at 9999
            ([-3000, -3000], 0, -9999),
        ]
        for w2q, b2q, expected in cases:
            with self.subTest(w2q=w2q, b2q=b2q):
                net = nf.IntNetwork(eq, w1q, b1q, w2q, b2q)
                self.assertEqual(nf.int_values(net, board)[0], expected)

    def test_quantization(self):
        e = np.zeros((nf.CLASS_COUNT, nf.FEATURES))
        e[1, :4] = [0.5, -0.5, 0.2, 100.0]            # 63.5 -> 64, -64, 25.4 -> 25, 12700 -> 8000
        e[0, 0] = 0.3                                 # the empty line's row is written as zero
        w1 = np.zeros((nf.HIDDEN, 2 * nf.FEATURES))
        w1[0, :3] = [0.3, -40.0, 1 / 128]             # 19.2 -> 19, -2560 -> -2047, 0.5 -> 1
        w2 = np.zeros(nf.HIDDEN)
        w2[:2] = [1.0, -600.0]                        # 64, -38400 -> -32767
        b1 = np.zeros(nf.HIDDEN)
        b1[:2] = [0.001, -0.5]                        # 8.128 -> 8, -4064
        q, clipped = nf.quantize(nf.FloatNetwork(e, w1, b1, w2, -0.25))
        np.testing.assert_array_equal(q.eq[1, :4], [64, -64, 25, 8000])
        np.testing.assert_array_equal(q.eq[0], 0)
        np.testing.assert_array_equal(q.w1q[0, :3], [19, -2047, 1])
        np.testing.assert_array_equal(q.w2q[:2], [64, -32767])
        np.testing.assert_array_equal(q.b1q[:2], [8, -4064])
        self.assertEqual(q.b2q, -2032)
        self.assertEqual(clipped, 3)

    def test_quantized_values_follow_the_float_model(self):
        # With the weights on the engine's grid, the integer model only rounds down on the way.
        rng = np.random.default_rng(7)
        net = nf.on_engine_grid(random_float_network(rng))
        qnet, clipped = nf.quantize(net)
        self.assertEqual(clipped, 0)
        boards = np.stack([random_board(rng, 15, 15, blocked=False) * (rng.random((15, 15)) < 0.4)
                           for _ in range(40)]).astype(np.int8)
        fv, iv = nf.float_values(net, boards), nf.int_values(qnet, boards)
        self.assertGreater(np.std(fv), 50)           # the values differ from board to board
        self.assertLess(np.abs(fv - iv).mean(), 2)
        self.assertLess(np.abs(fv - iv).max(), 10)


class WeightFileTest(unittest.TestCase):
    def test_layout_and_round_trip(self):
        rng = np.random.default_rng(3)
        net = random_int_network(rng)
        net.eq[1, 0], net.w1q[0, 0], net.b1q[31], net.w2q[0], net.b2q = 0x1234, -2, -70000, 513, -9
        data = nf.network_bytes(net)
        f, h = nf.FEATURES, nf.HIDDEN
        self.assertEqual(len(data), 20 + 9963 * f * 2 + h * 2 * f * 2 + h * 4 + h * 2 + 4)
        self.assertEqual(data[:20], b"TVNN" + bytes([1, 0, 0, 0, f, 0, 0, 0, h, 0, 0, 0, 0xEB, 0x26, 0, 0]))
        w1 = 20 + 9963 * f * 2
        b1 = w1 + h * 2 * f * 2
        self.assertEqual(data[20 + 2 * f:20 + 2 * f + 2], bytes([0x34, 0x12]))
        self.assertEqual(data[w1:w1 + 2], (-2).to_bytes(2, "little", signed=True))
        self.assertEqual(data[b1 + 31 * 4:b1 + 32 * 4], (-70000).to_bytes(4, "little", signed=True))
        self.assertEqual(data[b1 + 128:b1 + 130], (513).to_bytes(2, "little"))
        self.assertEqual(data[-4:], (-9).to_bytes(4, "little", signed=True))
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "net.bin")
            nf.write_network(path, net)
            self.assertTrue(nf.read_network(path).same_as(net))

    def test_refused_files(self):
        data = nf.network_bytes(random_int_network(np.random.default_rng(4)))
        bad = {
            "magic": b"TVNX" + data[4:],
            "version": data[:4] + (2).to_bytes(4, "little") + data[8:],
            "features": data[:8] + (31).to_bytes(4, "little") + data[12:],
            "classes": data[:16] + (9964).to_bytes(4, "little") + data[20:],
            "short": data[:-2],
            "long": data + b"\0",
            "header only": data[:12],
        }
        for name, contents in bad.items():
            with self.subTest(name):
                with self.assertRaises(ValueError):
                    nf.parse_network(contents)
        net = random_int_network(np.random.default_rng(4))
        net.eq[5, 3] = 8001
        with self.assertRaises(ValueError):
            nf.network_bytes(net)


def p_line(key, stm, score, result, size, moves=None):
    fields = [format(key, "x"), str(stm), str(score), str(result), str(size)] + ["0"] * 34
    if moves is not None:
        fields.append(str(moves))
    return "P " + " ".join(fields) + "\n"


class SelfplayReaderTest(unittest.TestCase):
    def read(self, text):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "selfplay.txt")
            with open(path, "w") as f:
                f.write(text)
            return nf.read_selfplay([path])

    def test_positions_from_the_game_lines(self):
        sets, games = self.read(
            p_line(0xa1, 0, 120, 2, 15, 3) + p_line(0xa2, 1, -40, 0, 15, 4)
            + "G 0 15 0 7,7 8,8 6,6 9,9 5,5\n"
            + p_line(0xb1, 1, 7, 1, 20, 2) + "G 1 20 1 3,4 10,2 1,1\n"
            + p_line(0xa1, 0, 999, 0, 15, 1) + "G 2 15 1 7,7 1,1\n"      # met before: kept once
            + p_line(0xc1, 1, 5, 1, 15, 0) + "G 3 15 1 7,7 8,")         # its game is still being written
        self.assertEqual(sorted(sets), [15, 20])
        p15, p20 = sets[15], sets[20]
        np.testing.assert_array_equal(p15.key, [0xa1, 0xa2])
        np.testing.assert_array_equal(p15.score, [120, -40])
        np.testing.assert_array_equal(p15.result, [2, 0])
        # After three moves white is to move: its stone at (8,8) is the side to move's.
        expected = np.zeros((15, 15), dtype=np.int8)
        expected[8, 8], expected[7, 7], expected[6, 6] = 1, 2, 2
        np.testing.assert_array_equal(p15.boards[0], expected)
        expected[8, 8], expected[7, 7], expected[6, 6], expected[9, 9] = 2, 1, 1, 2
        np.testing.assert_array_equal(p15.boards[1], expected)
        self.assertEqual(p20.boards.shape, (1, 20, 20))
        self.assertEqual((p20.boards[0, 4, 3], p20.boards[0, 2, 10], p20.boards[0, 1, 1]), (1, 2, 0))
        np.testing.assert_array_equal(games[p20.game[0]][:p20.moves[0]], [[3, 4], [10, 2]])

    def test_refused_files(self):
        cases = {
            "without the move count": (p_line(1, 1, 0, 1, 15) + "G 0 15 1 7,7\n", "older tarvin-selfplay"),
            "side to move against the count": (p_line(1, 0, 0, 1, 15, 2) + "G 0 15 1 7,7 8,8\n", "side to move"),
            "more moves than the game": (p_line(1, 1, 0, 1, 15, 4) + "G 0 15 1 7,7 8,8\n", "does not belong"),
            "no positions": ("G 0 15 1 7,7\n", "no positions"),
        }
        for name, (text, message) in cases.items():
            with self.subTest(name):
                with self.assertRaisesRegex(nf.DataError, message):
                    self.read(text)


@unittest.skipIf(torch is None, "needs torch")
class TrainedModelTest(unittest.TestCase):
    def test_torch_model_is_the_float_model(self):
        import train_network
        rng = np.random.default_rng(11)
        net = random_float_network(rng)
        model = train_network.Network()
        with torch.no_grad():
            model.codebook.weight.copy_(torch.from_numpy(net.e))
            model.hidden.weight.copy_(torch.from_numpy(net.w1))
            model.hidden.bias.copy_(torch.from_numpy(net.b1))
            model.output.weight.copy_(torch.from_numpy(net.w2[None]))
            model.output.bias.fill_(net.b2)
        # The model computes with its weights on the engine's grid.
        net = nf.on_engine_grid(net)
        for h, w in ((15, 15), (20, 20), (8, 13)):
            boards = np.stack([random_board(rng, h, w) for _ in range(6)])
            with self.subTest(size=(w, h)):
                values = model(nf.board_classes(boards)).detach().double().numpy()
                np.testing.assert_allclose(values, nf.float_values(net, boards), atol=0.05)

    def test_codebook_gradient(self):
        # The point sums' own backward against torch's differentiation of the same sums.
        import train_network
        rng = np.random.default_rng(12)
        e = torch.tensor(np.round(rng.normal(0.1, 0.4, size=(nf.CLASS_COUNT, nf.FEATURES)) * 127) / 127)
        e[0] = 0
        # Few stones, so that many points have empty lines (class 0) beside others.
        boards = [random_board(rng, 7, 9) * (rng.random((7, 9)) < 0.2) for _ in range(3)]
        classes = nf.board_classes(np.stack(boards).astype(np.int8))
        weights = torch.tensor(rng.normal(size=(6, nf.FEATURES)))
        flat = classes.reshape(6, -1, 4)
        owner, point = np.nonzero((flat != 0).any(axis=2))
        mine = e.clone().requires_grad_()
        (train_network.PointSums.apply(mine, flat[owner, point].astype(np.intp), owner, 6) * weights).sum().backward()
        torch_own = e.clone().requires_grad_()
        u = torch_own[torch.from_numpy(flat.astype(np.int64))].sum(dim=2)
        (u.clamp(0, 1).sum(dim=1) * weights).sum().backward()
        expected = torch_own.grad.clone()
        expected[0] = 0
        self.assertGreater(int((expected != 0).any(dim=1).sum()), 50)
        torch.testing.assert_close(mine.grad, expected)


if __name__ == "__main__":
    unittest.main()
