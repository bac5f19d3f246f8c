#!/usr/bin/env bash
# Draws the appearance screenshots offscreen into docs/screenshots.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUILLORY_BUILD_DIR:-build}
cmake --build "$build_dir" --target quillory_appearance_screenshots
"$build_dir"/tools/appearance_screenshots/quillory_appearance_screenshots docs/screenshots
