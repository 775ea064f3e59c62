#!/usr/bin/env bash
# Sets up, builds and runs every test: the suite, the suite again under
# sanitizers, a short fuzz run, the Windows build under wine, the install
# (prefix, package, guide pictures) and the window built for Windows with Qt
# cross-built here (cached outside the checkout), tested under wine.
#   ./test.sh                     every stage, as CI runs it
#   ./test.sh --only STAGE [ARGS] one stage (suite, sanitize, fuzz, windows, install,
#                                 windows-window);
#                                 for the suite, ARGS go to ctest (-R NAME, ...)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
stages=(suite sanitize fuzz windows install windows-window)
if [ "${1:-}" = "--only" ]; then
  [ $# -ge 2 ] || { echo "usage: ./test.sh [--only suite|sanitize|fuzz|windows|install|windows-window [ARGS]]" >&2; exit 2; }
  stages=("$2")
  shift 2
fi
for stage in "${stages[@]}"; do
  case "$stage" in
    suite)
      "$here/scripts/deps.sh"
      "$here/scripts/build.sh"
      QT_QPA_PLATFORM=offscreen ctest --test-dir "${FC_BUILD_DIR:-$here/build}" --output-on-failure \
        -j "$(nproc)" "$@"
      ;;
    sanitize | fuzz | windows | install | windows-window)
      script="$here/scripts/test_${stage//-/_}.sh"
      if [ -f "$script" ]; then
        echo "== $stage"
        bash "$script" "$@"
      else
        echo "== $stage: not set up yet"
      fi
      ;;
    *) echo "unknown stage: $stage" >&2; exit 2 ;;
  esac
done
