#!/usr/bin/env bash
# Refreshes the pictures under docs/screenshots, drawn offscreen: the workspace, the board, notepad
# mode, the account page, the drawer's sync tiles and the sync alerts page from the tests whose names
# hold "Grabs", the appearance pictures from their own small program. Every picture the README shows
# comes from here.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUILLORY_BUILD_DIR:-build}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build_dir" --target all quillory_appearance_screenshots
mkdir -p docs/screenshots
QUILLORY_SCREENSHOT_DIR="$PWD/docs/screenshots" QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$build_dir" --output-on-failure -R 'Grabs'
QT_QPA_PLATFORM=offscreen "$build_dir"/tools/appearance_screenshots/quillory_appearance_screenshots docs/screenshots
