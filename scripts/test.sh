#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and UndefinedBehaviorSanitizer
# and runs every test offscreen: what CI runs. With --quick it builds a plain Debug tree instead
# and runs every test there once, without the sanitizers: the quick loop while working. Any further
# arguments go to ctest (for example -R Notepad).
set -euo pipefail
cd "$(dirname "$0")/.."

quick=0
if [[ ${1-} == --quick ]]; then
  quick=1
  shift
fi

scripts/setup.sh

export QT_QPA_PLATFORM=offscreen
# The keyring tests start a private session bus with an unlocked gnome-keyring around themselves;
# here a keyring that cannot be reached fails them instead of skipping them.
export QUILLORY_REQUIRE_KEYRING=1
# The screen reader's walk runs on a virtual display and a private session bus of its own; here
# one that cannot be started fails it instead of skipping it.
export QUILLORY_REQUIRE_ACCESSIBILITY_BUS=1
# The full-disk tests mount small file systems, which CI can (it runs as the superuser); here a
# mount that fails fails them instead of skipping them.
export QUILLORY_REQUIRE_SMALL_FILE_SYSTEM=1

# A compiler cache keyed on paths relative to the checkout, so a fresh clone reuses what an earlier
# run compiled from the same sources (debug builds would otherwise key on the working directory).
# The precompiled headers are made in the same build as the sources that use them, so their
# freshly written files must not keep those sources out of the cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)

if ((quick)); then
  build_dir=${QUILLORY_TEST_BUILD_DIR:-build}
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_WARNINGS_AS_ERRORS=ON \
    -DQUILLORY_BUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
  cmake --build "$build_dir" --parallel "$(nproc)"
  exec ctest --test-dir "$build_dir" --output-on-failure --parallel "$(nproc)" --timeout 300 "$@"
fi

# Every test is a process of its own, so a leak, a memory error or undefined behaviour fails the
# test in which it happens. Benchmarks are left out: they only measure.
sanitize_dir=${QUILLORY_SANITIZE_BUILD_DIR:-build-sanitize}
cmake -S . -B "$sanitize_dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLORY_WARNINGS_AS_ERRORS=ON \
  -DQUILLORY_SANITIZE=ON -DQUILLORY_BUILD_BENCHMARKS=OFF "${launcher[@]}" >/dev/null
cmake --build "$sanitize_dir" --parallel "$(nproc)"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$sanitize_dir" --output-on-failure --parallel "$(nproc)" --timeout 300 \
  -LE "ui_tests|keyring_tests|atspi_tests" "$@"
# The window tests (the screen reader's walk too) run without the leak checker: at exit it stops every thread, and it crashes
# now and then on the threads a Qt window leaves behind. The keyring tests too: the secret-service
# client libraries keep their session state until exit by design. Memory errors and undefined
# behaviour are still caught there.
ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
  ctest --test-dir "$sanitize_dir" --output-on-failure --parallel "$(nproc)" --timeout 300 \
  -L "ui_tests|keyring_tests|atspi_tests" "$@"
