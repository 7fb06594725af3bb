#!/usr/bin/env bash
# Runs a tarvin-match SPRT as shards played one after another, so that a stopped run loses at
# most the shard it was playing: run the same command again to go on. After every shard the
# merged state of the test is printed (games, LLR, pairs, Elo), with the time a shard takes; the
# run ends when the merged test accepts a hypothesis or every shard has been played.
#   tools/tune/sprt_shards.sh OUT SHARDS -- tarvin-match options (with --sprt and --games)
# Example, the learned evaluation against the standard one in the same program:
#   tools/tune/sprt_shards.sh build/sprt/15x15 101 -- \
#     --engine1 "build/pbrain-tarvin evaluation learned" --engine2 build/pbrain-tarvin \
#     --name1 learned --name2 standard --size 15 --turn-time 100 \
#     --openings tools/openings/caro15.txt --sprt elo0=0 elo1=10 --games 10100
set -euo pipefail
out=$1
shards=$2
shift 2
[ "${1:-}" = "--" ] && shift
match=${TARVIN_MATCH:-build/tarvin-match}

# Shard I plays pairs I, I+N, I+2N, ... and pair p opens with opening p modulo their count: when
# the shard count and the opening count share a factor, every shard plays few openings over and
# over, and a test stopped after some shards has seen only those. Such a split is refused.
openings="" games=""
args=("$@")
for ((k = 0; k + 1 < ${#args[@]}; ++k)); do
  case ${args[k]} in
    --openings) openings=${args[k + 1]} ;;
    --games) games=${args[k + 1]} ;;
  esac
done
if [ -n "$openings" ] && [ -n "$games" ] && [ -f "$openings" ]; then
  count=$(grep -cv -e '^#' -e '^[[:space:]]*$' "$openings" || true)
  a=$shards b=$count
  while ((b > 0)); do t=$((a % b)); a=$b; b=$t; done
  spread=$((count / a)) pairs=$((games / 2 / shards))
  if ((spread < pairs && spread < count)); then
    n=$shards g=2
    while ((g > 1)); do
      n=$((n + 1)) a=$n b=$count
      while ((b > 0)); do t=$((a % b)); a=$b; b=$t; done
      g=$a
    done
    echo "each shard would play only $spread of the $count openings ($pairs pairs a shard):" \
      "choose a shard count with no common factor with $count, such as $n" >&2
    exit 2
  fi
fi
mkdir -p "$out"

finished() {  # a shard folder whose every game was played
  [ -f "$1/results.txt" ] && "$match" merge "$1" | head -1 | grep -Eq ': ([0-9]+) of \1 games played'
}

for ((i = 1; i <= shards; ++i)); do
  dir=$(printf '%s/shard-%03d' "$out" "$i")
  if ! finished "$dir"; then
    rm -rf "$dir"
    start=$(date +%s)
    "$match" "$@" --shard "$i/$shards" --out "$dir" > "$dir.log" 2>&1 || true
    echo "shard $i/$shards played in $(($(date +%s) - start)) s"
  fi
  done_dirs=()
  for ((j = 1; j <= shards; ++j)); do
    d=$(printf '%s/shard-%03d' "$out" "$j")
    finished "$d" && done_dirs+=("$d")
  done
  summary=$("$match" merge "${done_dirs[@]}" | tail -5)
  echo "after ${#done_dirs[@]} shards: $(echo "$summary" | grep -E '^SPRT|^Elo|games,' | tr '\n' ' ')"
  if echo "$summary" | grep -Eq 'H[01] accepted|accepts H'; then
    echo "the test has decided"
    break
  fi
done
