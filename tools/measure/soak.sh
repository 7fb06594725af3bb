#!/usr/bin/env bash
# Self-play at fast time controls, to catch timeouts, illegal moves and crashes: six matches of
# the same engine against itself on 15 x 15 and 20 x 20, with the openings files, on a 100 ms and
# a 1 s turn limit and on a 10 s match clock without a turn limit. Prints each match's last lines.
# Most games are on the 100 ms limit, where a slow first move of a fresh engine shows most.
#   tools/measure/soak.sh ENGINE MATCH_RUNNER OUT_DIR [SCALE]
# SCALE multiplies every match's number of games (default 1: 1,000 games in all). Games are
# played two at a time. SOAK_ONLY="name ..." plays only the matches named.
set -euo pipefail
engine=$1 runner=$2 out=$3 scale=${4:-1}
openings=$(cd "$(dirname "$0")/../openings" && pwd)
mkdir -p "$out"

# name size turn-ms match-ms games seed
matches=(
  "15-turn100 15 100 0 400 1"
  "20-turn100 20 100 0 400 1"
  "20-turn100-more 20 100 0 140 2"
  "15-turn1000 15 1000 0 10 1"
  "20-turn1000 20 1000 0 10 1"
  "15-match10s 15 0 10000 20 1"
  "20-match10s 20 0 10000 20 1"
)
for m in "${matches[@]}"; do
  read -r name size turn match games seed <<<"$m"
  case " ${SOAK_ONLY:-$name} " in *" $name "*) ;; *) continue ;; esac
  games=$(( games * scale ))
  [ $(( games % 2 )) -eq 0 ] || games=$(( games + 1 ))
  start=$(date +%s)
  "$runner" --engine1 "$engine" --engine2 "$engine" --size "$size" --turn-time "$turn" \
    --match-time "$match" --games "$games" --seed "$seed" --concurrency 2 \
    --openings "$openings/caro$size.txt" --out "$out/$name" > "$out/$name.txt" 2>&1
  echo "== $name: $games games in $(( $(date +%s) - start )) s"
  tail -4 "$out/$name.txt"
done
