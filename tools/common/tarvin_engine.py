"""An engine run as a child process and spoken to line by line over pipes, as a manager does.

The measuring scripts (tools/measure), the platform checks (tools/web, tools/windows) and the
tests drive the engine through Engine; they find this file through a sys.path entry made from
their own location:

    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../common"))
    from tarvin_engine import Engine, is_move

    with Engine(["build/pbrain-tarvin"]) as engine:
        engine.send("START 15")
        engine.until(lambda line: line == "OK")
        move, messages = engine.expect_move(10, "BEGIN")
        status = engine.close()

Every read has a time limit; a reply that does not come in time, the end of the engine's output
before the reply, or a reply of the wrong shape raises EngineError, whose text says what was
last sent.
"""
import os
import re
import select
import signal
import subprocess
import sys
import time

MOVE = re.compile(r"\d+,\d+")


def is_move(line):
    """Whether the line is a move reply, "x,y"."""
    return MOVE.fullmatch(line) is not None


class EngineError(Exception):
    """The engine did not answer as it should have."""


class Engine:
    """One engine process. Lines go out with "\\n", or with "\\r\\n" as a Windows manager sends
    them (crlf); with crlf every line read back must end in exactly one "\\r" before its "\\n".

    stderr: None leaves the engine's standard error on ours, a path sends it to that file,
    subprocess.DEVNULL drops it.
    """

    def __init__(self, command, cwd=None, stderr=None, crlf=False, timeout=30):
        if isinstance(command, str):
            command = [command]
        self.crlf = crlf
        self.timeout = timeout  # seconds a read waits unless told otherwise
        self.last_sent = ""
        self._stderr_path = stderr if isinstance(stderr, (str, os.PathLike)) else None
        error_file = open(self._stderr_path, "wb") if self._stderr_path else stderr
        try:
            self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                            stderr=error_file, cwd=cwd, bufsize=0)
        finally:
            if self._stderr_path:
                error_file.close()
        self._pending = b""
        self._output_ended = False

    @property
    def pid(self):
        return self.process.pid

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.kill()

    def send(self, *lines):
        """Writes the lines; raises EngineError when the engine no longer reads."""
        ending = "\r\n" if self.crlf else "\n"
        self.last_sent = " | ".join(lines)
        try:
            self.process.stdin.write("".join(line + ending for line in lines).encode())
        except (BrokenPipeError, ValueError) as error:
            raise EngineError(f"the engine no longer reads (sending '{self.last_sent}')"
                              + self._stderr_note()) from error

    def read_line(self, timeout=None):
        """The next output line without its line end; None at the end of the output. Raises
        EngineError when none comes within timeout seconds (the engine's own limit by default)."""
        timeout = self.timeout if timeout is None else timeout
        deadline = time.monotonic() + timeout
        out = self.process.stdout.fileno()
        while b"\n" not in self._pending:
            if self._output_ended:
                if not self._pending:
                    return None
                self._pending += b"\n"  # a last line without its line break still counts
                break
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([out], [], [], left)[0]:
                raise EngineError(f"no reply within {timeout} s (last sent: '{self.last_sent}')")
            chunk = os.read(out, 65536)
            if chunk:
                self._pending += chunk
            else:
                self._output_ended = True
        raw, self._pending = self._pending.split(b"\n", 1)
        line = raw.decode(errors="replace")
        if self.crlf:
            if not line.endswith("\r") or line.endswith("\r\r"):
                raise EngineError(f"reply without a single \\r\\n line end: {line!r}")
            return line[:-1]
        return line.rstrip("\r")

    def reply(self, timeout=None):
        """The next output line; raises EngineError at the end of the output."""
        line = self.read_line(timeout)
        if line is None:
            raise EngineError(f"the engine's output ended (last sent: '{self.last_sent}')"
                              + self._stderr_note())
        return line

    def until(self, test, timeout=None):
        """The lines read until one passes the test, that one included."""
        seen = []
        while True:
            seen.append(self.reply(timeout))
            if test(seen[-1]):
                return seen

    def expect(self, pattern, timeout, *lines):
        """Sends the lines, then expects the next reply to match the pattern; returns it."""
        self.send(*lines)
        line = self.reply(timeout)
        if not re.search(pattern, line):
            raise EngineError(f"after '{self.last_sent}': '{line}' does not match '{pattern}'")
        return line

    def expect_move(self, timeout, *lines):
        """Sends the lines, then reads past MESSAGE lines to the engine's move. Returns the move
        and the MESSAGE lines seen on the way."""
        self.send(*lines)
        messages = self.until(lambda line: not line.startswith("MESSAGE"), timeout)
        move = messages.pop()
        if not is_move(move):
            raise EngineError(f"after '{self.last_sent}': '{move}' is no move")
        return move, messages

    def wait(self, timeout=30):
        """Waits for the engine to end; its exit status (128 + the signal that ended it)."""
        status = self.process.wait(timeout=timeout)
        return 128 - status if status < 0 else status

    def close(self, timeout=30):
        """Sends END, closes the engine's input and waits for it to end; its exit status."""
        if self.process.poll() is None:
            try:
                self.send("END")
                self.process.stdin.close()
            except (EngineError, BrokenPipeError):
                pass
        return self.wait(timeout)

    def end(self, timeout=30):
        """close(), and an EngineError unless the engine ended with status 0."""
        status = self.close(timeout)
        if status != 0:
            raise EngineError(f"exit status {status} after END" + self._stderr_note())

    def kill(self):
        """Kills the engine at once (as a manager that ends a game does) and reaps it."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
        self.process.wait()
        for pipe in (self.process.stdin, self.process.stdout):
            try:
                pipe.close()
            except BrokenPipeError:
                pass

    def _stderr_note(self):
        if not self._stderr_path or not os.path.exists(self._stderr_path):
            return ""
        with open(self._stderr_path, errors="replace") as f:
            text = f.read().strip()
        return f" ({text})" if text else ""


def run_check(usage, checks):
    """The command line of a check script, "script.py CHECK WORK COMMAND...": runs
    checks[CHECK](WORK, COMMAND) and exits 1 with the reason when it raises EngineError."""
    if len(sys.argv) < 4 or sys.argv[1] not in checks:
        sys.exit(usage)
    name, work, command = sys.argv[1], sys.argv[2], sys.argv[3:]
    try:
        checks[name](work, command)
    except EngineError as error:
        sys.exit(f"{os.path.basename(sys.argv[0])}: FAILED: {error}")
