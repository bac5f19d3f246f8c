#!/usr/bin/env bash
# Installs what is missing, builds Quillory in Release and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build_dir=${QUILLORY_RUN_BUILD_DIR:-build-release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORY_BUILD_TESTS=OFF \
  -DQUILLORY_BUILD_BENCHMARKS=OFF -DQUILLORY_WARNINGS_AS_ERRORS=OFF >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" --target quillory
exec "$build_dir/src/quillory" "$@"
