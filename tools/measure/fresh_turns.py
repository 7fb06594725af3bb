#!/usr/bin/env python3
"""How fast a fresh engine answers its first moves on a short turn limit.

Usage: fresh_turns.py ENGINE [PROCESSES]

Starts PROCESSES fresh engines (10 by default) one after another, each with INFO timeout_turn 100
and INFO max_memory 367001600 on a 15 x 15 board, and sends BEGIN and then three TURNs, each the
moment the previous move arrived. Prints the time from each command to its move and the slowest.
"""
import subprocess
import sys
import time


def move_line(line):
    parts = line.split(",")
    return len(parts) == 2 and all(p.strip().isdigit() for p in parts)


def main():
    engine = sys.argv[1]
    processes = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    worst = 0.0
    late = 0
    for run in range(processes):
        p = subprocess.Popen([engine], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                             bufsize=1)

        def send(line):
            p.stdin.write(line + "\n")
            p.stdin.flush()

        def until_move():
            while True:
                line = p.stdout.readline()
                if line == "":
                    raise SystemExit("engine ended without a move")
                if move_line(line.strip()):
                    return line.strip()

        send("START 15")
        assert p.stdout.readline().strip() == "OK"
        send("INFO timeout_turn 100")
        send("INFO max_memory 367001600")
        send("INFO time_left 100000000")
        times = []
        stones = set()
        command = "BEGIN"
        for _ in range(4):
            asked = time.monotonic()
            send(command)
            move = until_move()
            took = (time.monotonic() - asked) * 1000
            times.append(took)
            stones.add(move)
            x, y = map(int, move.split(","))
            # The opponent answers next to the engine's stone, on a free point.
            for dx, dy in ((1, 0), (0, 1), (1, 1), (-1, 0), (0, -1), (-1, -1), (1, -1), (-1, 1)):
                reply = f"{x + dx},{y + dy}"
                if 0 <= x + dx < 15 and 0 <= y + dy < 15 and reply not in stones:
                    break
            stones.add(reply)
            command = "TURN " + reply
        send("END")
        p.wait(timeout=10)
        worst = max(worst, max(times))
        late += sum(t > 100 for t in times)
        print(f"process {run + 1}: " + " ".join(f"{t:.0f}" for t in times) + " ms")
    print(f"slowest {worst:.0f} ms; {late} of {4 * processes} moves over 100 ms")


if __name__ == "__main__":
    main()
