#!/usr/bin/env bash
# BENCH under both evaluations, side by side: the standard and the learned evaluation take turns,
# ROUNDS times each (default 3), so that both see the same load on a shared machine. Prints each
# run's node count and nodes per second, then the learned evaluation's median speed as a share of
# the standard one's.
#   tools/measure/bench_evaluations.sh [ENGINE] [ROUNDS]
set -euo pipefail
engine=${1:-build/pbrain-tarvin}
rounds=${2:-3}
standard=()
learned=()
for ((r = 1; r <= rounds; ++r)); do
  for choice in standard learned; do
    line=$("$engine" evaluation "$choice" bench | tail -1)
    nodes=$(echo "$line" | awk '{print $4}')
    nps=$(echo "$line" | awk '{print $6}')
    echo "round $r  $choice  nodes $nodes  nps $nps"
    if [ "$choice" = standard ]; then standard+=("$nps"); else learned+=("$nps"); fi
  done
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
s=$(median "${standard[@]}")
l=$(median "${learned[@]}")
awk -v s="$s" -v l="$l" 'BEGIN {printf "median nps: standard %d, learned %d, learned/standard %.1f %%\n", s, l, 100 * l / s}'
