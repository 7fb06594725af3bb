#!/usr/bin/env bash
# Makes build-windows/pbrain-tarvin.zip for a tournament submission: two Windows executables
# (stripped of their symbols) and README.txt with the engine's name, version, author, the rule it
# plays, which executable is which, and its INFO settings.
#   pbrain-tarvin.exe          built for x86-64-v3 (AVX2, BMI2, POPCNT, FMA): the tournament's
#                              machines, and every x86-64 processor since about 2015;
#   pbrain-tarvin-generic.exe  the same engine for any 64-bit x86 processor.
# Both search alike (the same moves, the same node counts); the first is faster. Brings the
# executables up to date first; the version is the one the executable itself reports to ABOUT,
# asked under Wine.
set -euo pipefail
cd "$(dirname "$0")/../.."

extra_packages=(zip)
source tools/windows/wine_setup.sh

for preset in windows windows-v3; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target pbrain-tarvin
done

stage=build-windows/package
rm -rf "$stage" build-windows/pbrain-tarvin.zip
mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/pbrain-tarvin.exe" build-windows-v3/pbrain-tarvin.exe
x86_64-w64-mingw32-strip -o "$stage/pbrain-tarvin-generic.exe" build-windows/pbrain-tarvin.exe

# The engine writes its log folder into the working folder: ask it from inside the stage's
# scratch folder, which is not packed.
mkdir -p "$stage/scratch"
about=$(cd "$stage/scratch" &&
        printf 'ABOUT\r\nEND\r\n' | "$wine" ../pbrain-tarvin.exe 2>/dev/null | tr -d '\r')
rm -rf "$stage/scratch"
field() { sed -n "s/.*$1=\"\\([^\"]*\\)\".*/\\1/p" <<<"$about"; }
[ -n "$(field version)" ] || { echo "package.sh: the executable did not answer ABOUT" >&2; exit 1; }

# Text files for Windows users end their lines with CR LF.
sed 's/$/\r/' >"$stage/README.txt" <<TEXT
$(field name) $(field version)
Author: $(field author) ($(field country))

A five-in-a-row engine for the Gomocup brain protocol (64-bit Windows, no extra DLLs). Rule
supported: Caro (INFO RULE 8): exactly five in a row wins, six or more do not, and a five whose
two ends are both blocked by the opponent does not count. Boards from 5 x 5 to 20 x 20. Every
game is played by this rule, whatever INFO RULE says.

Two builds of the same engine; they play the same moves, the first one faster:
  pbrain-tarvin.exe          for processors with AVX2, BMI2, POPCNT and FMA (x86-64-v3:
                             Intel Haswell, AMD Excavator and later). The entry.
  pbrain-tarvin-generic.exe  for any 64-bit x86 processor.

Memory: the engine keeps its whole process within INFO MAX_MEMORY from its start; the hash
table is made at the first search and gets what the rest leaves (256 MiB of 350 MB).

The engine writes one log file per day into the folder "log" under its working folder.

INFO settings
  TIMEOUT_TURN ms       time for one move (0: no limit)
  TIMEOUT_MATCH ms      time for the whole game (0: no limit)
  TIME_LEFT ms          time left in the game
  TIME_INCREMENT ms     time added after each move
  MAX_MEMORY bytes      memory for the hash table (0: 1 GiB)
  HASH_SIZE KiB         hash table size, 256 KiB to 64 GiB; answered with its size in bytes
  MAX_DEPTH plies       deepest search when no game time (TIME_LEFT) is given
  MAX_NODE n            node limit of a search (0: none)
  THREAD_NUM n          search threads, up to the machine's hardware threads (at most 64)
  CAUTION_FACTOR 0-4    how cautiously the search cuts down late moves (default 2)
  SHOW_DETAIL 0|1       search information lines while analysing
  USEDATABASE 0|1       use the position database (0 also saves it)
  GUI_MODE 0|1          analysis-GUI conventions for move texts
  GAME_TYPE, RULE, FOLDER, MATCH_MODE and PARAMS are accepted and have no effect on play.

Start-up words: THREADS n, MULTIPV n, HASH_SIZE KiB, DATABASE path, BENCH,
COMMANDS text ("#" for a space, "$" for a line break).
TEXT

(cd "$stage" && zip -q -9 ../pbrain-tarvin.zip pbrain-tarvin.exe pbrain-tarvin-generic.exe README.txt)
ls -l build-windows/pbrain-tarvin.zip "$stage"/*.exe
