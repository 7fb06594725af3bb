#!/usr/bin/env bash
# Builds the engine and every test, runs them, then runs them again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the threaded ones (threads, commands, whole-process tests)
# under ThreadSanitizer. Exits non-zero when any test fails or a sanitizer reports anything.
#   TARVIN_SKIP_SANITIZE=1 skips both sanitizer passes.
set -euo pipefail
cd "$(dirname "$0")/.."

# Warnings are errors here: a change that brings one in fails the run.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTARVIN_WERROR=ON
cmake --build build
ctest --test-dir build --output-on-failure

if [ "${TARVIN_SKIP_SANITIZE:-0}" != "1" ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIN_SANITIZE=ON -DTARVIN_BENCH=OFF \
    -DTARVIN_WERROR=ON
  cmake --build build-sanitize
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure
fi

if [ "${TARVIN_SKIP_SANITIZE:-0}" != "1" ]; then
  # Only what the pass runs is built: the engine, which the whole-process tests start, and the
  # three test programs whose code runs on more than one thread.
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIN_SANITIZE_THREAD=ON \
    -DTARVIN_BENCH=OFF -DTARVIN_WERROR=ON
  cmake --build build-tsan --target pbrain-tarvin test_engine test_app test_e2e
  # halt_on_error: the first report fails the test program (and an engine started by the
  # whole-process tests exits non-zero, which they check).
  # The benchmark process is left out: it searches on one thread by design, and at the
  # sanitizer's speed its 39 deep searches would take most of the pass.
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    GTEST_FILTER='-BenchProcess.*' \
    ctest --test-dir build-tsan --output-on-failure -R '^test_(engine|app|e2e)$'
fi
