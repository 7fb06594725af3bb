#!/usr/bin/env bash
# Builds the engine and every test, runs them, then (when time allows) runs them again under
# AddressSanitizer and UndefinedBehaviorSanitizer. Exits non-zero when any test fails.
#   TARVIN_SKIP_SANITIZE=1 skips the sanitizer pass.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure

if [ "${TARVIN_SKIP_SANITIZE:-0}" != "1" ]; then
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIN_SANITIZE=ON -DTARVIN_BENCH=OFF
  cmake --build build-sanitize
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-sanitize --output-on-failure
fi
