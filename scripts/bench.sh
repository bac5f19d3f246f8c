#!/usr/bin/env bash
# Builds the benchmarks on a Release tree of their own and runs them; extra arguments go to every
# benchmark (for example --benchmark_filter=ListOrder or --benchmark_repetitions=9) after the
# defaults: five repetitions of each, interleaved at random. A pair's two sides are timed in one
# benchmark, back to back in every iteration (bench/README.md says why).
# QUILLORY_BENCH_DIALOGS sets the size of the generated library (100,000 prompts by default).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh

build_dir=${QUILLORY_BENCH_BUILD_DIR:-build-release}
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLORY_BUILD_TESTS=OFF \
    -DQUILLORY_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"

# A program whose pair could not be compared (a side failed or read nothing) prints why and fails;
# the others still run, and the script fails at the end naming it.
failed=()
for bench in "$build_dir"/bench/*_bench; do
    echo "== $(basename "$bench")"
    if ! "$bench" --benchmark_color=false --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true "$@"; then
        failed+=("$(basename "$bench")")
    fi
done
if ((${#failed[@]} > 0)); then
    echo "failed: ${failed[*]}" >&2
    exit 1
fi
