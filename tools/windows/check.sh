#!/usr/bin/env bash
# Builds the Windows executable (cmake --preset windows) and checks it under Wine:
#   0. the platform layer's, the database file's and the unpacked pattern tables' unit tests,
#      cross-built, run under Wine;
#   1. a protocol session over pipes with "\r\n" line ends: ABOUT, START, BEGIN, TURN, BOARD,
#      YXNBEST stopped by YXSTOP, END with exit status 0; and the end of input ending a run;
#   2. a database round trip through a path with a drive letter and backslashes: a search fills
#      it, INFO USEDATABASE 0 saves it, a fresh process loads it and answers YXQUERYDATABASEALL
#      with the same records;
#   3. the tournament zip (tools/windows/package.sh): both executables answer ABOUT and are
#      under 8 MB;
#   4. a 4-game tarvin-match, the Linux engine against the zip's x86-64-v3 engine, 15 x 15, at
#      the final leagues' ratio of move time to game time scaled down (3 s a move, 10 s a game,
#      under a 64 MiB memory limit), with no timeout, illegal move or crash.
# Installs mingw-w64 and Wine (Debian packages) when they are missing; builds the Linux engine
# and tarvin-match in build/ when they are missing. Exits non-zero on the first failed check.
#   TARVIN_WINDOWS_GAMES=n changes the number of match games (0 skips the match).
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
started=$SECONDS

# The protocol sessions are played by tools/windows/wine_session.py.
extra_packages=(python3)
source tools/windows/wine_setup.sh

fail() {
  echo "check.sh: FAILED: $*" >&2
  exit 1
}

echo "== Building the Windows executable"
cmake --preset windows >/dev/null
cmake --build --preset windows
exe="$root/build-windows/pbrain-tarvin.exe"
[ -f "$exe" ] || fail "no $exe"

# Starting Wine the first time builds its prefix, which takes many seconds: done here, so that
# no engine loses its first move on time.
echo "== Starting Wine ($wine)"
"$wine" wineboot -i >/dev/null 2>&1 || true

echo "== Unit tests under Wine"
ctest --test-dir build-windows --output-on-failure

# --- A session with the Windows engine over pipes -------------------------------------------
# Lines go out with "\r\n", as a Windows manager sends them; every line read back must end in
# exactly one "\r" before its "\n".
work="$root/build-windows/wine-check"
rm -rf "$work"
mkdir -p "$work"

echo "== Protocol session"
python3 tools/windows/wine_session.py protocol "$work" "$wine" "$exe"

# The end of input without END ends a run as well, with status 0.
status=0
printf 'START 15\r\n' | (cd "$work" && "$wine" "$exe" >"$work/eof.txt" 2>/dev/null) || status=$?
[ "$status" -eq 0 ] || fail "exit status $status at the end of input"
[ "$(cat "$work/eof.txt")" = $'OK\r' ] || fail "unexpected replies before the end of input"
ls "$work"/log/*.txt >/dev/null 2>&1 || fail "no log file in the working folder's log folder"

echo "== Database round trip"
python3 tools/windows/wine_session.py database "$work" "$wine" "$exe"

# --- The tournament zip ----------------------------------------------------------------------
echo "== The tournament zip"
bash tools/windows/package.sh
package="$root/build-windows/package"
for name in pbrain-tarvin.exe pbrain-tarvin-generic.exe; do
  size=$(stat -c %s "$package/$name")
  [ "$size" -lt 8000000 ] || fail "$name is $size bytes, over 8 MB"
  about=$(cd "$work" && printf 'ABOUT\r\nEND\r\n' | "$wine" "$package/$name" 2>/dev/null | tr -d '\r')
  [[ $about == name=\"Tarvin\"* ]] || fail "$name did not answer ABOUT: $about"
  echo "$name: $size bytes"
done
exe="$package/pbrain-tarvin.exe"

# --- A match against the Linux engine --------------------------------------------------------
games=${TARVIN_WINDOWS_GAMES:-4}
if [ "$games" -gt 0 ]; then
  echo "== Match: Linux engine against the Windows engine under Wine"
  if [ ! -x build/pbrain-tarvin ] || [ ! -x build/tarvin-match ]; then
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build --target pbrain-tarvin tarvin-match
  fi
  build/tarvin-match --engine1 "$root/build/pbrain-tarvin" --engine2 "'$wine' '$exe'" \
    --name1 linux --name2 windows --size 15 --turn-time 3000 --match-time 10000 \
    --max-memory 67108864 --games "$games" --rule 8 \
    --openings tools/openings/caro15.txt --out "$work/match" | tee "$work/match.txt"
  clean="Timeouts: linux 0, windows 0; illegal moves: linux 0, windows 0; crashes: linux 0,"
  clean+=" windows 0; start failures: linux 0, windows 0"
  grep -qxF "$clean" "$work/match.txt" ||
    fail "the match had timeouts, illegal moves, crashes or start failures"
fi

"$wineserver" -k 2>/dev/null || true
echo "== Windows checks passed in $((SECONDS - started)) s"
