#!/usr/bin/env bash
# The browser board's tests in a real headless Chromium. Installs what is missing (Chromium, the
# server's libraries, Node.js and the test folder's npm packages), builds tarvin-board and
# pbrain-tarvin, and runs tests/tools/board_browser/board.test.js with node's test runner.
#   TARVIN_BUILD_DIR=dir   build folder to use (default: build)
#   TARVIN_SCREENSHOT=png  also write the README's screenshot there (docs/tarvin-board.png)
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$PWD
build=${TARVIN_BUILD_DIR:-build}

need=()
for pkg in chromium libcpp-httplib-dev nlohmann-json3-dev pkg-config cmake ninja-build g++; do
  dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
done
command -v node >/dev/null 2>&1 || need+=(nodejs)
command -v npm >/dev/null 2>&1 || need+=(npm)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "${need[@]}"
fi

if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build" --target tarvin-board pbrain-tarvin

cd tests/tools/board_browser
want=$(node -p "require('./package.json').dependencies['puppeteer-core']")
have=$(node -p "require('./node_modules/puppeteer-core/package.json').version" 2>/dev/null || true)
if [ "$want" != "$have" ]; then
  npm ci --no-audit --no-fund
fi
TARVIN_BUILD_DIR="$root/$build" CHROMIUM="${CHROMIUM:-/usr/bin/chromium}" node --test board.test.js
