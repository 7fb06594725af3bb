#!/usr/bin/env bash
# BENCH under the three rules, side by side: pbrain-tarvin (Caro), pbrain-tarvin-freestyle and
# pbrain-tarvin-standard take turns, ROUNDS times each (default 3), pinned to one core (default
# core 1) so that all three see the same load on a shared machine. Each rule grows its own tree
# from the benchmark's positions, so the node counts differ and only the speeds compare. Prints
# the load average before and after, each run's node count and nodes per second, then each rule's
# median speed and its share of Caro's.
#   tools/measure/bench_rules.sh [BUILD] [ROUNDS] [CORE]
set -euo pipefail
build=${1:-build}
rounds=${2:-3}
core=${3:-1}
declare -A speeds
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((r = 1; r <= rounds; ++r)); do
  for rule in caro freestyle standard; do
    program="$build/pbrain-tarvin"
    [ "$rule" = caro ] || program+="-$rule"
    line=$(taskset -c "$core" "$program" bench | tail -1)
    nodes=$(echo "$line" | awk '{print $4}')
    nps=$(echo "$line" | awk '{print $6}')
    echo "round $r  $rule  nodes $nodes  nps $nps"
    speeds[$rule]+="$nps "
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
median() { printf '%s\n' $1 | sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }
caro=$(median "${speeds[caro]}")
for rule in caro freestyle standard; do
  m=$(median "${speeds[$rule]}")
  awk -v rule="$rule" -v m="$m" -v c="$caro" 'BEGIN {printf "median nps %-9s %9d  %.1f %% of Caro\n", rule, m, 100 * m / c}'
done
