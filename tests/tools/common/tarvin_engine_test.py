"""The Python engine driver against the scripted fake engine: a session, a reply that does not
come, an engine that dies, Windows line ends, and the engine's own words on failure.

Usage: tarvin_engine_test.py FAKE_ENGINE
"""
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "../../../tools/common"))
from tarvin_engine import Engine, EngineError  # noqa: E402

FAKE = None  # the fake engine's path, from the command line


class TarvinEngine(unittest.TestCase):
    def test_a_session_with_messages_along_the_way(self):
        with Engine([FAKE, "scored"]) as engine:
            engine.expect("^OK$", 10, "START 15")
            move, messages = engine.expect_move(10, "INFO MAX_DEPTH 4", "BOARD", "7,7,1", "DONE")
            self.assertEqual(move, "0,0")
            self.assertEqual([m.split(" ev ")[0] for m in messages],
                             ["MESSAGE depth 1-1", "MESSAGE depth 4-4"])
            self.assertEqual(engine.close(), 0)
        # A move must come right after the MESSAGE lines: any other reply is no move.
        with Engine([FAKE, "chatty"], stderr=subprocess.DEVNULL) as engine:
            engine.expect("^MESSAGE heard START 15$", 10, "START 15")
            self.assertEqual(engine.reply(), "OK")
            with self.assertRaisesRegex(EngineError, "after 'BEGIN': 'DEBUG thinking' is no move"):
                engine.expect_move(10, "BEGIN")

    def test_a_reply_that_does_not_come_in_time(self):
        with Engine([FAKE, "silent"]) as engine:
            asked = time.monotonic()
            with self.assertRaisesRegex(EngineError,
                                        r"no reply within 0.2 s \(last sent: 'START 15'\)"):
                engine.expect("^OK$", 0.2, "START 15")
            self.assertGreaterEqual(time.monotonic() - asked, 0.2)
            self.assertEqual(engine.close(), 0)  # it still hears END

    def test_how_a_dying_engine_ended(self):
        for mode, status in (("crash", 134), ("exit", 3)):
            with self.subTest(mode), Engine([FAKE, mode]) as engine:
                engine.expect("^OK$", 10, "START 15")
                with self.assertRaisesRegex(EngineError, "output ended .*'BEGIN'"):
                    engine.expect_move(10, "BEGIN")
                self.assertEqual(engine.wait(), status)
                with self.assertRaises(EngineError):
                    engine.send("BEGIN")

    def test_windows_line_ends_are_required_exactly(self):
        script = r"printf 'OK\r\n\r\nOK\n'; printf 'OK\r\r\n'"
        for crlf, replies in ((True, ["OK", "", None, None]), (False, ["OK", "", "OK", "OK"])):
            with self.subTest(crlf=crlf), Engine(["sh", "-c", script], crlf=crlf) as engine:
                for expected in replies:
                    if expected is None:
                        with self.assertRaisesRegex(EngineError, "single"):
                            engine.reply()
                    else:
                        self.assertEqual(engine.reply(), expected)

    def test_a_failed_end_quotes_the_engine(self):
        with tempfile.TemporaryDirectory() as folder:
            stderr = os.path.join(folder, "stderr.txt")
            with Engine(["sh", "-c", "read line; echo 'cannot go on' >&2; exit 3"],
                        stderr=stderr) as engine:
                with self.assertRaisesRegex(EngineError,
                                            r"exit status 3 after END \(cannot go on\)"):
                    engine.end()


if __name__ == "__main__":
    FAKE = sys.argv.pop(1)
    unittest.main()
