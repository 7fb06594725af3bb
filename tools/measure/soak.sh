#!/usr/bin/env bash
# Self-play at fast time controls, to catch timeouts, illegal moves and crashes: six matches of
# the same engine against itself on 15 x 15 and 20 x 20, with the openings files, on a 100 ms and
# a 1 s turn limit and on a 10 s match clock without a turn limit. Prints each match's last lines
# and the totals.
#   tools/measure/soak.sh ENGINE MATCH_RUNNER OUT_DIR [SCALE]
# SCALE multiplies every match's number of games (default 1: 1,000 games in all). Games are
# played two at a time.
set -euo pipefail
engine=$1 runner=$2 out=$3 scale=${4:-1}
openings=$(cd "$(dirname "$0")/../openings" && pwd)
mkdir -p "$out"

# name size turn-ms match-ms games
matches=(
  "15-turn100 15 100 0 400"
  "20-turn100 20 100 0 400"
  "15-turn1000 15 1000 0 40"
  "20-turn1000 20 1000 0 40"
  "15-match10s 15 0 10000 60"
  "20-match10s 20 0 10000 60"
)
for m in "${matches[@]}"; do
  read -r name size turn match games <<<"$m"
  games=$(( games * scale ))
  [ $(( games % 2 )) -eq 0 ] || games=$(( games + 1 ))
  start=$(date +%s)
  "$runner" --engine1 "$engine" --engine2 "$engine" --size "$size" --turn-time "$turn" \
    --match-time "$match" --games "$games" --concurrency 2 --openings "$openings/caro$size.txt" \
    --out "$out/$name" > "$out/$name.txt" 2>&1
  echo "== $name: $games games in $(( $(date +%s) - start )) s"
  tail -4 "$out/$name.txt"
done
