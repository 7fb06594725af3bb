#!/usr/bin/env bash
# Measures the board's playing levels in Elo with tarvin-match (docs/levels.md): each level
# against the next one up, and each against the engine at full strength, on 15 x 15 from the
# balanced openings, every opening played twice with the colours swapped. A level runs as
# tarvin-level, which asks the engine for its moves exactly as the board does at that level.
#   GAMES=n        games per match (default 40)
#   FULL_MS=ms     full strength's time per move (default 200)
#   TARVIN_BUILD_DIR=dir  build folder with pbrain-tarvin, tarvin-level, tarvin-match (default build)
#   OUT=dir        where the matches' games go (default build/levels)
# Arguments name the matches to play (2-3 for level 2 against level 3, 5-full, 1-full, ...);
# without any, all of them. A level's own turn time is long (5 s), so that its node limit
# decides; a move may run 1 s over the clock before it is a timeout, since the match measures
# strength, not time keeping, on a machine that may be busy.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${TARVIN_BUILD_DIR:-build}")
games=${GAMES:-40}
full_ms=${FULL_MS:-200}
out=${OUT:-$build/levels}
cmake --build "$build" --target pbrain-tarvin tarvin-level tarvin-match >/dev/null
mkdir -p "$out"

engine="$build/pbrain-tarvin THREADS 1"
level() { echo "$build/tarvin-level $1 $((1000 + $1)) $engine"; }

# One match; prints "name1 name2 score elo" from tarvin-match's summary.
match() {
  local name1=$1 cmd1=$2 name2=$3 cmd2=$4 turn=$5
  "$build/tarvin-match" --engine1 "$cmd1" --engine2 "$cmd2" --name1 "$name1" --name2 "$name2" \
    --size 15 --turn-time "$turn" --tolerance 1000 --games "$games" --openings tools/openings/caro15.txt \
    --out "$out/$name1-$name2" >"$out/$name1-$name2.txt" 2>&1
  local score elo
  score=$(sed -n "s/^$name1 vs $name2: .*score \([0-9.]*\/[0-9]*\) .*/\1/p" "$out/$name1-$name2.txt")
  elo=$(sed -n "s/^Elo difference $name1 - $name2: \(.*\) (95%.*/\1/p" "$out/$name1-$name2.txt")
  printf '%-8s %-8s %-10s %s\n' "$name1" "$name2" "$score" "$elo"
}

wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=(1-2 2-3 3-4 4-5 5-full 1-full 2-full 3-full 4-full)
echo "# $games games a match, 15x15, full strength at $full_ms ms a move"
printf '%-8s %-8s %-10s %s\n' first second score "Elo (first - second)"
for pair in "${wanted[@]}"; do
  a=${pair%-*}
  b=${pair#*-}
  if [ "$b" = full ]; then
    match "level$a" "$(level "$a")" full "$engine" "$full_ms"
  else
    match "level$a" "$(level "$a")" "level$b" "$(level "$b")" 5000
  fi
done
