#!/usr/bin/env bash
# A short fuzz run: each libFuzzer target in fuzz/ for a few seconds on its
# seed corpus (about a minute in all), built with clang in build-fuzz/. A crash,
# a sanitizer report, a leak or a failed property fails the stage; the input
# that did it is left in build-fuzz/findings/.
#   scripts/test_fuzz.sh [SECONDS PER TARGET]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FC_FUZZ_BUILD_DIR:-$here/build-fuzz}"
seconds="${1:-7}"
"$here/scripts/deps.sh"
"$here/scripts/deps.sh" clang-14 libclang-rt-14-dev
if [ ! -f "$build/build.ninja" ]; then
  echo "Configuring in $build"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DFC_FUZZ=ON -DFC_BENCH=OFF >/dev/null
fi
cmake --build "$build" --target fuzz_all -- --quiet
mkdir -p "$build/findings"
failed=()
for seeds in "$here"/fuzz/corpus/*/; do
  name="$(basename "$seeds")"
  target="$build/fuzz/fuzz_$name"
  [ -x "$target" ] || { echo "fuzz_$name: not built" >&2; failed+=("$name"); continue; }
  # New inputs go to the scratch folder first, never into the source tree.
  work="$build/corpus/$name"
  mkdir -p "$work"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
       -artifact_prefix="$build/findings/$name-" "$work" "$seeds" >"$build/findings/$name.log" 2>&1; then
    echo "fuzz_$name: $(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/findings/$name.log" |
      grep -o '[0-9]*$') runs, nothing found"
  else
    echo "fuzz_$name: FINDING (see $build/findings/$name.log)" >&2
    tail -n 30 "$build/findings/$name.log" >&2
    failed+=("$name")
  fi
done
[ ${#failed[@]} -eq 0 ] || { echo "fuzz findings in: ${failed[*]}" >&2; exit 1; }
