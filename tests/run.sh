#!/usr/bin/env bash
# Builds the engine and every test, runs them, then runs them again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the threaded ones (engine, commands, whole-process tests)
# under ThreadSanitizer. Each pass is a preset of CMakePresets.json (release, asan-ubsan, tsan).
# Exits non-zero when any test fails or a sanitizer reports anything.
#   TARVIN_SKIP_SANITIZE=1 skips both sanitizer passes.
set -euo pipefail
cd "$(dirname "$0")/.."

# Warnings are errors here: a change that brings one in fails the run.
cmake --preset release -DTARVIN_WERROR=ON
cmake --build --preset release
ctest --preset release

if [ "${TARVIN_SKIP_SANITIZE:-0}" != "1" ]; then
  cmake --preset asan-ubsan -DTARVIN_WERROR=ON
  cmake --build --preset asan-ubsan
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan-ubsan
fi

if [ "${TARVIN_SKIP_SANITIZE:-0}" != "1" ]; then
  # Only what the pass runs is built: the engine, which the whole-process tests start, and the
  # three test programs whose code runs on more than one thread.
  cmake --preset tsan -DTARVIN_WERROR=ON
  cmake --build --preset tsan --target pbrain-tarvin test_engine test_app test_e2e
  # halt_on_error: the first report fails the test program (and an engine started by the
  # whole-process tests exits non-zero, which they check).
  # The benchmark process is left out: it searches on one thread by design, and at the
  # sanitizer's speed its 39 deep searches would take most of the pass. So are the rule programs'
  # games, which need the other programs and the match runner: their threads are the engine's
  # own, which the rest of the pass covers.
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    GTEST_FILTER='-BenchProcess.*:RulePrograms.*' \
    ctest --preset tsan -R '^test_(engine|app|e2e)$'
fi
