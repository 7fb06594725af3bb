#!/usr/bin/env python3
"""How even a set of openings is: black's score and the pairs that did not split 1-1.

Usage: opening_balance.py RESULTS...    (the results.txt of tarvin-match runs)

For each file: black's wins, white's wins and draws, leaving out games lost by a timeout, a
crash, an illegal move or a failed start; black's score; and, over the pairs whose two games
(the same opening, colours swapped) both ended on the board, how many engine 1 scored 0, 0.5,
1, 1.5 or 2 in, and the share that ended other than 1-1. In self-play a pair that ends 1-1
says the opening decided both games, so a match between versions learns nothing from it.
"""
import collections
import re
import sys

GAME = re.compile(r'game (\d+) opening (\d+) black (\d) result (\S+) (.*)')


def summary(path):
    games = {}
    with open(path) as results:
        for line in results:
            m = GAME.match(line.strip())
            if m:
                games[int(m.group(1))] = (int(m.group(3)), m.group(4), m.group(5))
    clean = {n: g for n, g in games.items() if g[2] in ('five', 'full board')}
    black = sum(1 for g in clean.values() if g[1] == '1-0')
    white = sum(1 for g in clean.values() if g[1] == '0-1')
    draws = len(clean) - black - white
    pairs = collections.Counter()
    for n in range(1, max(games, default=0) + 1, 2):
        if n not in clean or n + 1 not in clean:
            continue
        points = 0.0
        for black_engine, result, _ in (clean[n], clean[n + 1]):
            if result == '1-0':
                points += 1 if black_engine == 1 else 0
            elif result == '0-1':
                points += 0 if black_engine == 1 else 1
            else:
                points += 0.5
        pairs[points] += 1
    whole = sum(pairs.values())
    split = whole - pairs[1.0]
    score = (black + 0.5 * draws) / max(len(clean), 1)
    counts = '/'.join(str(pairs[p]) for p in (0.0, 0.5, 1.0, 1.5, 2.0))
    return (f"{path}: games {len(games)}, forfeits {len(games) - len(clean)}, counted {len(clean)}: "
            f"black {black}, white {white}, draws {draws}, black's score {100 * score:.1f}%; "
            f"whole pairs {whole}, by engine 1's points 0/0.5/1/1.5/2: {counts}, "
            f"not 1-1: {split} ({100 * split / max(whole, 1):.1f}%)")


if __name__ == '__main__':
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for results_path in sys.argv[1:]:
        print(summary(results_path))
