#!/usr/bin/env bash
# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer,
# in build-asan/ beside the plain build. Any report fails the stage.
#   scripts/test_sanitize.sh [CTEST ARGS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FC_ASAN_BUILD_DIR:-$here/build-asan}"
"$here/scripts/deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  echo "Configuring in $build"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFC_SANITIZE=ON \
    -DFC_BENCH=OFF >/dev/null
fi
cmake --build "$build" -- --quiet
# Leaks and undefined behaviour end the test with a failure; the suppressions
# name only what the system libraries keep until exit.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp:print_suppressions=0"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
