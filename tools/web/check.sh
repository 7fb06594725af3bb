#!/usr/bin/env bash
# Builds the engine as WebAssembly and the static site (cmake --preset wasm) and checks them:
#   1. a protocol session with the engine under node over pipes: ABOUT, START, BOARD answered
#      with a move, a timed TURN, YXNBEST stopped by YXSTOP, END with exit status 0; and the end
#      of input ending a run;
#   2. BENCH: the same node count as the native engine (the same search), and the speed of
#      both, measured one after the other, printed side by side;
#   3. the site's download size (gzip), and the site in headless Chromium served by
#      python3 -m http.server (tests/tools/board_browser/site.test.js).
# Installs what is missing (emscripten, node, nlohmann-json, Chromium, the test folder's npm
# packages); builds the native engine in build/ when it is missing. Exits non-zero on the first
# failed check.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
started=$SECONDS

need=()
command -v node >/dev/null 2>&1 || need+=(nodejs)
command -v npm >/dev/null 2>&1 || need+=(npm)
for pkg in emscripten chromium nlohmann-json3-dev cmake ninja-build g++ python3; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "${need[@]}"
fi

fail() {
  echo "check.sh: FAILED: $*" >&2
  exit 1
}

echo "== Building the WebAssembly engine"
cmake --preset wasm >/dev/null
cmake --build --preset wasm
engine="$root/build-wasm/pbrain-tarvin.js"
[ -f "$engine" ] || fail "no $engine"

# --- A session with the engine under node over pipes ----------------------------------------
work="$root/build-wasm/node-check"
rm -rf "$work"
mkdir -p "$work"

# The sessions themselves (tools/web/node_session.py): ABOUT, START, a BOARD it wins at once and
# a timed TURN; then an analysis that only YXSTOP ends and a table too large for the module.
echo "== Protocol session under node"
python3 tools/web/node_session.py threaded "$work" node "$engine"

# The end of input without END ends a run as well, with status 0.
status=0
printf 'START 15\n' | (cd "$work" && node "$engine" >"$work/eof.txt" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "exit status $status at the end of input"
[ "$(cat "$work/eof.txt")" = "OK" ] || fail "unexpected replies before the end of input: $(head -c 300 "$work/eof.txt")"

# Under node the engine's files are the machine's own: the database it saves is on disk after it.
status=0
printf 'INFO USEDATABASE 1\nSTART 15\nINFO TIMEOUT_TURN 300\nBEGIN\nEND\n' |
  (cd "$work" && node "$engine" DATABASE "$work/node.db" >"$work/database.txt" 2>&1) || status=$?
[ "$status" -eq 0 ] || fail "exit status $status in the database run: $(head -c 300 "$work/database.txt")"
[ -s "$work/node.db" ] || fail "the database of a run under node is not on disk"

# --- The engine without threads, as the page's worker drives it -------------------------------
echo "== Protocol session under node, the engine without threads"
single="$root/build-wasm/single/single-engine/pbrain-tarvin-single.js"
[ -f "$single" ] || fail "no $single"
# The same first exchange, then two lines of analysis bounded by depth.
python3 tools/web/node_session.py single "$work" node "$root/tools/web/single_session.js" "$single"

# --- BENCH -------------------------------------------------------------------------------------
echo "== BENCH, native and under node"
if [ ! -x build/pbrain-tarvin ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build --target pbrain-tarvin
fi
native=$(build/pbrain-tarvin bench | tail -1)
wasm=$(node "$engine" bench | tail -1)
echo "   native: $native"
echo "   node:   $wasm"
nodes_of() { sed -n 's/.* Nodes \([0-9]*\) .*/\1/p' <<<"$1"; }
nps_of() { sed -n 's/.* nps \([0-9]*\).*/\1/p' <<<"$1"; }
[ "$(nodes_of "$wasm")" = 33612052 ] || fail "BENCH under node searched $(nodes_of "$wasm") nodes, not 33612052"
[ "$(nodes_of "$native")" = "$(nodes_of "$wasm")" ] || fail "native and node BENCH node counts differ"
echo "   node speed: $(( 100 * $(nps_of "$wasm") / $(nps_of "$native") ))% of native"
single_bench=$(node tools/web/single_session.js "$single" bench | tail -1)
echo "   node, the engine without threads: $single_bench"
[ "$(nodes_of "$single_bench")" = 33612052 ] ||
  fail "BENCH of the engine without threads searched $(nodes_of "$single_bench") nodes, not 33612052"

# --- The static site ---------------------------------------------------------------------------
echo "== The static site"
site="$root/build-wasm/site"
[ -f "$site/index.html" ] || fail "no $site/index.html"
gzip_bytes=0
for file in "$site"/*; do gzip_bytes=$((gzip_bytes + $(gzip -9 -c "$file" | wc -c))); done
echo "   download: $(du -cb "$site"/* | tail -1 | cut -f1) bytes, $gzip_bytes bytes with gzip"
[ "$gzip_bytes" -lt 5000000 ] || fail "the site is $gzip_bytes bytes with gzip, 5 MB or more"

cd tests/tools/board_browser
want=$(node -p "require('./package.json').dependencies['puppeteer-core']")
have=$(node -p "require('./node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)
if [ "$want" != "$have" ]; then
  npm ci --no-audit --no-fund
fi
TARVIN_SITE_DIR="$site" CHROMIUM="${CHROMIUM:-/usr/bin/chromium}" node --test site.test.js
cd "$root"

echo "== WebAssembly checks passed in $((SECONDS - started)) s"
