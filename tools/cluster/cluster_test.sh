#!/usr/bin/env bash
# Tests tarvin-cluster on one machine: its unit tests, then a scheduler and two workers started
# as separate processes (dask scheduler, dask worker) and the driver run against them through
# the faults it must survive. Prints "N passed, N failed" and exits non-zero on any failure.
#   TARVIN_BUILD: the build folder to use (default build; the needed programs are built there).
set -uo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${TARVIN_BUILD:-build}
py=/usr/bin/python3
cluster="$py $root/tools/cluster/tarvin-cluster"

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
fi
cmake --build "$build" --target pbrain-tarvin tarvin-match tarvin-selfplay tarvin-fake-engine >/dev/null || exit 1
build=$(cd "$build" && pwd)

tmp=$(mktemp -d /tmp/tarvin-cluster-test.XXXXXX)
export TARVIN_CLUSTER_CACHE=$tmp/cache  # the workers' copies of the programs, ours alone
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -9 -- "-$pid" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT

passed=0 failed=0
pass() { echo "ok: $1"; passed=$((passed + 1)); }
fail() { echo "FAILED: $1"; failed=$((failed + 1)); }
check() { local what=$1; shift; if "$@"; then pass "$what"; else fail "$what"; fi; }

# Waits up to $2 seconds for the text $3 in file $1.
wait_for() {
  local i
  for ((i = 0; i < $2 * 10; ++i)); do grep -q -- "$3" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}

free_port() { $py -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# --- unit tests ---
if TARVIN_BUILD=$build $py -W ignore::DeprecationWarning -m unittest discover -s tools/cluster/tests -v \
    >"$tmp/unit.log" 2>&1; then
  pass "unit tests ($(grep -o 'Ran [0-9]* tests' "$tmp/unit.log"))"
else
  cat "$tmp/unit.log"
  fail "unit tests"
fi

weak="$build/pbrain-tarvin COMMANDS INFO#MAX_NODE#30"
strong="$build/pbrain-tarvin COMMANDS INFO#MAX_NODE#10000"
board=(--size 12 --turn-time 2000 --openings "$root/tools/openings/caro15.txt")

# --- a scheduler nobody runs ---
port=$(free_port)
$cluster sprt --engine1 "$strong" --engine2 "$weak" "${board[@]}" --games 2 --out "$tmp/none" \
  --scheduler "tcp://127.0.0.1:$port" --connect-timeout 3 >"$tmp/none.log" 2>&1
status=$?
check "an unreachable scheduler: exit status 1 and its address named" \
  test "$status" = 1 -a -n "$(grep "cannot reach the scheduler at tcp://127.0.0.1:$port" "$tmp/none.log")"

# --- a scheduler and one worker; the second joins late, the first is killed mid-run ---
port=$(free_port)
scheduler=tcp://127.0.0.1:$port
setsid dask scheduler --host 127.0.0.1 --port "$port" --no-dashboard >"$tmp/scheduler.log" 2>&1 &
pids+=($!)
disown
start_worker() {
  setsid dask worker "$scheduler" --nthreads 1 --nworkers 1 --no-dashboard --name "$1" \
    --local-directory "$tmp/$1" >"$tmp/$1.log" 2>&1 &
  pids+=($!)
  eval "$1=$!"
  disown
  wait_for "$tmp/$1.log" 30 "Registered to"
}
check "worker one joins the scheduler" start_worker one

address() { grep -o 'Start worker at: *tcp://[0-9.:]*' "$tmp/$1.log" | sed 's|.*tcp://|tcp://|'; }
# Once two tasks are counted, worker one is killed with its nanny and the match it is playing
# (its process group), right after the scheduler says which tasks it holds. The killer connects
# before the run starts, so that a loaded machine cannot let the run decide before the kill; the
# test's strict error rates keep it going well past the second task.
touch "$tmp/sprt.log"
$py - "$scheduler" "$(address one)" "$one" "$tmp/sprt.log" >"$tmp/killed-tasks" <<'PY' &
import os, signal, sys, time
from distributed import Client
scheduler, worker, group, log = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
with Client(scheduler, timeout=10) as client:
    deadline = time.time() + 120
    while "task 2:" not in open(log).read() and time.time() < deadline:
        time.sleep(0.02)
    keys = client.processing(workers=[worker]).get(worker, ())
    os.killpg(group, signal.SIGKILL)
print(" ".join(str(key).split("-")[1] for key in keys))
PY
killer=$!
sleep 3

sprt_run=(sprt --engine1 "$strong" --engine2 "$weak" --name1 strong --name2 weak "${board[@]}"
  --sprt elo0=0 elo1=100 alpha=0.01 beta=0.01 --pairs-per-task 1 --scheduler "$scheduler"
  --out "$tmp/sprt")
$cluster "${sprt_run[@]}" >"$tmp/sprt.log" 2>&1 &
driver=$!
wait_for "$tmp/sprt.log" 60 "^task 1:"
check "worker two joins while the run goes on" start_worker two
wait "$killer"
killed_at=$(grep -c "^task" "$tmp/sprt.log")
wait "$driver"
status=$?
check "the SPRT of the engine against its weak self ends in H1" \
  test "$status" = 0 -a -n "$(grep "H1 accepted" "$tmp/sprt.log")"
check "worker one was killed before the decision (after $killed_at tasks)" \
  test "$(grep -c "^task" "$tmp/sprt.log")" -gt "$killed_at"
check "the late worker played" grep -q "per worker:.*$(address two | sed 's|tcp://||')" "$tmp/sprt.log"
check "the tasks of the killed worker ($(cat "$tmp/killed-tasks")) ran again on the other, counted once" \
  $py - "$tmp/sprt/results.jsonl" "$(address two)" $(cat "$tmp/killed-tasks") <<'PY'
import json, sys
tasks = [json.loads(line) for line in open(sys.argv[1])][1:]
killed = [int(k) for k in sys.argv[3:]]
assert killed, "worker one had no task when it was killed"
for k in killed:
    assert [t["worker"] for t in tasks if t["task"] == k] == [sys.argv[2]], k
PY

# The run's results file against its summary: every task counted once and in order, no game
# twice, one record per counted game, the pair counts the sum of the tasks', and the test decided
# at the last counted pair, as a one-machine test on the same pairs would.
check_results() {  # folder log
  $py - "$1" "$2" <<'PY'
import json, os, re, sys
sys.path.insert(0, "tools/cluster")
from tarvin_cluster import stats
folder, log = sys.argv[1], sys.argv[2]
lines = [json.loads(l) for l in open(os.path.join(folder, "results.jsonl"))]
header, tasks = lines[0]["header"], lines[1:]
assert [t["task"] for t in tasks] == list(range(len(tasks))), "tasks not counted once each in order"
games = [g["game"] for t in tasks for g in t["games"]]
assert len(games) == len(set(games)), "a game counted twice"
records = sorted(int(f[5:-4]) - 1 for f in os.listdir(os.path.join(folder, "games")))
assert records == sorted(games), "records and counted games differ"
tally, sprt, decided_at = stats.Tally(), None, None
if header["sprt"]:
    sprt = stats.Sprt.parse(header["sprt"])
for n, g in enumerate(g for t in tasks for g in t["games"]):
    if tally.add(g) is not None and sprt and sprt.verdict(tally.pairs) and decided_at is None:
        decided_at = n
text = open(log).read()
summary = re.findall(r"points 0, 0.5, 1, 1.5, 2: ([0-9 ]+) \(", text)[-1]
assert summary.split() == [str(c) for c in tally.pairs], (summary, tally.pairs)
if sprt:
    assert decided_at == len(games) - 1, "games counted after the decision"
crashes = re.findall(r"[Cc]rashes: \S+ (\d+), \S+ (\d+)", text)[-1]
assert [int(c) for c in crashes] == tally.failures["crashes"], crashes
print("%d tasks, %d games, pairs %s" % (len(tasks), len(games), tally.pairs))
PY
}
check "the totals are the counted tasks' sums, no game twice" check_results "$tmp/sprt" "$tmp/sprt.log"
echo "  ($(grep "^task" "$tmp/sprt.log" | tail -1))"

# --- an engine that crashes: counted as the match runner counts a crash ---
$cluster sprt --engine1 "$strong" --engine2 "$build/tests/tarvin-fake-engine crash" --name1 strong --name2 crasher \
  "${board[@]}" --games 4 --scheduler "$scheduler" --out "$tmp/crash" >"$tmp/crash.log" 2>&1
status=$?
check "a crashing engine loses its games, the tasks are not lost" \
  test "$status" = 0 -a -n "$(grep "crashes: strong 0, crasher 4" "$tmp/crash.log")"
check "the crash run's totals" check_results "$tmp/crash" "$tmp/crash.log"

# --- Ctrl-C, a killed driver, and the resumed run ---
resume_run=(sprt --engine1 "$strong" --engine2 "$weak" --name1 strong --name2 weak "${board[@]}"
  --games 24 --pairs-per-task 1 --scheduler "$scheduler" --out "$tmp/resume")
$cluster "${resume_run[@]}" >"$tmp/resume1.log" 2>&1 &
driver=$!
wait_for "$tmp/resume1.log" 60 "^task 2:"
kill -INT "$driver"
wait "$driver"
status=$?
sleep 3  # a running task looks for the stop every 2 s
check "Ctrl-C: exit status 130, the results file complete" \
  test "$status" = 130 -a -n "$(grep "interrupted" "$tmp/resume1.log")" -a \
  "$(($(wc -l <"$tmp/resume/results.jsonl") - 1))" = "$(grep -c "^task" "$tmp/resume1.log")"
check "Ctrl-C: no match left playing" test -z "$(pgrep -f "$TARVIN_CLUSTER_CACHE" || true)"
$cluster "${resume_run[@]}" >"$tmp/resume2.log" 2>&1 &
driver=$!
wait_for "$tmp/resume2.log" 60 "^task $(($(grep -c "^task" "$tmp/resume1.log") + 2)):"
kill -9 "$driver"
wait "$driver" 2>/dev/null
$cluster "${resume_run[@]}" >"$tmp/resume3.log" 2>&1
check "the killed driver resumes and finishes the run" grep -q "strong vs weak: 24 games" "$tmp/resume3.log"
check "the resumed run's totals" check_results "$tmp/resume" "$tmp/resume3.log"
$cluster "${resume_run[@]}" >"$tmp/resume4.log" 2>&1
check "started again, the finished run gives the same totals" \
  diff <(grep -E "^(strong vs weak|Pairs|Elo|Timeouts)" "$tmp/resume3.log") <(grep -E "^(strong vs weak|Pairs|Elo|Timeouts)" "$tmp/resume4.log")

# --- self-play into one file ---
$cluster selfplay --games 4 --games-per-task 2 --nodes 200 --scheduler "$scheduler" --out "$tmp/selfplay" \
  >"$tmp/selfplay.log" 2>&1
check "self-play: every game once, in order, no position twice" $py - "$tmp/selfplay/selfplay.txt" <<'PY'
import sys
lines = open(sys.argv[1]).read().splitlines()
assert [int(l.split()[1]) for l in lines if l.startswith("G ")] == [0, 1, 2, 3]
keys = [l.split()[1] for l in lines if l.startswith("P ")]
assert keys and len(keys) == len(set(keys))
PY

# --- SPSA with the engine (today's engine takes the SET words and ignores them) ---
spsa_run=(spsa --engine "$build/pbrain-tarvin" --param a=50,0,100,10 --param b=5,0,10,2 --steps 3
  --pairs-per-task 1 --nodes 200 --size 10 --turn-time 2000 --openings "$root/tools/openings/caro15.txt"
  --window 2 --scheduler "$scheduler" --out "$tmp/spsa")
$cluster "${spsa_run[@]}" >"$tmp/spsa.log" 2>&1
check "SPSA: three steps logged and drawn" \
  test "$(grep -c '"step"' "$tmp/spsa/spsa.jsonl")" = 3 -a -s "$tmp/spsa/spsa.png"
$cluster "${spsa_run[@]}" >"$tmp/spsa2.log" 2>&1
check "SPSA: started again, the same theta" diff <(grep "^theta" "$tmp/spsa.log") <(grep "^theta" "$tmp/spsa2.log")

echo "tarvin-cluster: $passed passed, $failed failed"
[ "$failed" = 0 ]
