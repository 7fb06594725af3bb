#!/usr/bin/env bash
# Makes build-windows/pbrain-tarvin.zip for a tournament submission: the Windows executables
# (stripped of their symbols) and README.txt with the engine's name, version, author, the rules it
# plays, which executable is which and which one to enter, and its INFO settings.
#   pbrain-tarvin-freestyle.exe  the entry for every league: plays freestyle, and whichever rule
#                                INFO RULE names (0 freestyle, 1 standard, 8 Caro);
#   pbrain-tarvin-standard.exe   the same, starting with standard;
#   pbrain-tarvin.exe            Caro only, whatever INFO RULE says (the default program);
#   pbrain-tarvin-learned.exe    Caro only, with the learned evaluation;
# all built for x86-64-v3 (AVX2, BMI2, POPCNT, FMA): the tournament's machines, and every x86-64
# processor since about 2015; and the entry and the default program again for any 64-bit x86
# processor (pbrain-tarvin-generic-freestyle.exe, pbrain-tarvin-generic.exe). The builds of one
# program search alike (the same moves, the same node counts); the v3 one is faster. Brings the
# executables up to date first; the version is the one the executable itself reports to ABOUT,
# asked under Wine.
set -euo pipefail
cd "$(dirname "$0")/../.."

extra_packages=(zip)
source tools/windows/wine_setup.sh

for preset in windows windows-v3; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" --target pbrain-tarvin pbrain-tarvin-learned \
    pbrain-tarvin-freestyle pbrain-tarvin-standard
done

stage=build-windows/package
rm -rf "$stage" build-windows/pbrain-tarvin.zip
mkdir -p "$stage"
programs=(pbrain-tarvin-freestyle pbrain-tarvin-standard pbrain-tarvin pbrain-tarvin-learned)
for program in "${programs[@]}"; do
  x86_64-w64-mingw32-strip -o "$stage/$program.exe" "build-windows-v3/$program.exe"
done
# The rule is read from the end of the name, so the generic entry keeps "-freestyle" last.
x86_64-w64-mingw32-strip -o "$stage/pbrain-tarvin-generic-freestyle.exe" \
  build-windows/pbrain-tarvin-freestyle.exe
x86_64-w64-mingw32-strip -o "$stage/pbrain-tarvin-generic.exe" build-windows/pbrain-tarvin.exe

# The engine writes its log folder into the working folder: ask it from inside the stage's
# scratch folder, which is not packed.
mkdir -p "$stage/scratch"
about=$(cd "$stage/scratch" &&
        printf 'ABOUT\r\nEND\r\n' | "$wine" ../pbrain-tarvin-freestyle.exe 2>/dev/null | tr -d '\r')
rm -rf "$stage/scratch"
field() { sed -n "s/.*$1=\"\\([^\"]*\\)\".*/\\1/p" <<<"$about"; }
[ -n "$(field version)" ] || { echo "package.sh: the executable did not answer ABOUT" >&2; exit 1; }

# Text files for Windows users end their lines with CR LF.
sed 's/$/\r/' >"$stage/README.txt" <<TEXT
$(field name) $(field version)
Author: $(field author) ($(field country))

A five-in-a-row engine for the Gomocup brain protocol (64-bit Windows, no extra DLLs). Boards
from 5 x 5 to 20 x 20. Rules supported, by INFO RULE:
  0  freestyle: five or more in a row win;
  1  standard: exactly five in a row win, six or more do not;
  8  Caro: exactly five, and a five whose two ends are both blocked by the opponent does not
     count.
Renju (4) and the other rule bits are refused with an ERROR line; the rule in force stays.

THE ENTRY FOR EVERY LEAGUE: pbrain-tarvin-freestyle.exe. It plays freestyle until INFO RULE names
another rule, then that one, and ABOUT names the rule in force (Freestyle5, Standard5, Caro5).
It searches with the standard evaluation under every rule: the learned evaluation was fitted to
Caro games and plays only Caro; in Caro it was stronger than the standard one at 100 ms a move
(15 x 15) and not weaker at 300 ms (20 x 20), and no test at 1 s a move or longer has been run
yet, so the entry keeps the standard evaluation for Caro too.

The programs (for processors with AVX2, BMI2, POPCNT and FMA, x86-64-v3: Intel Haswell, AMD
Excavator and later):
  pbrain-tarvin-freestyle.exe  the entry: every rule, starting with freestyle.
  pbrain-tarvin-standard.exe   the same, starting with standard.
  pbrain-tarvin.exe            Caro only, whatever INFO RULE says.
  pbrain-tarvin-learned.exe    Caro only, with the learned evaluation.
For any 64-bit x86 processor, the same moves, slower:
  pbrain-tarvin-generic-freestyle.exe  the entry.
  pbrain-tarvin-generic.exe            Caro only.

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
  RULE 0|1|8            the rule (above); the Caro-only programs accept it and keep Caro
  EVALUATION 0|1        standard or learned evaluation (learned under Caro only)
  GAME_TYPE, FOLDER, MATCH_MODE and PARAMS are accepted and have no effect on play.

Start-up words: THREADS n, MULTIPV n, HASH_SIZE KiB, DATABASE path, BENCH,
RULE freestyle|standard|caro, EVALUATION standard|learned,
COMMANDS text ("#" for a space, "$" for a line break).
TEXT

(cd "$stage" && zip -q -9 ../pbrain-tarvin.zip ./*.exe README.txt)
ls -l build-windows/pbrain-tarvin.zip "$stage"/*.exe
