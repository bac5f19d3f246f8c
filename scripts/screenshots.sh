#!/usr/bin/env bash
# Refreshes the pictures under docs/screenshots from the screen tests, drawn offscreen.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build
mkdir -p docs/screenshots
QUILLORY_SCREENSHOT_DIR="$PWD/docs/screenshots" QT_QPA_PLATFORM=offscreen \
    ctest --test-dir build --output-on-failure -R 'Grabs'
