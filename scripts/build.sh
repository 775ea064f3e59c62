#!/usr/bin/env bash
# Configures (once) and builds out of the source tree, in build/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FC_BUILD_DIR:-$here/build}"
if [ ! -f "$build/build.ninja" ]; then
  echo "Configuring in $build"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
# Quiet when there is nothing to do; compiler messages still show.
cmake --build "$build" -- --quiet "$@" | { grep -v '^ninja: no work to do\.$' || true; }
