#!/usr/bin/env bash
# Start-up to the first shown window: fire-console with an empty script (it
# shows the window, waits until it is exposed, lets it paint, ends) against
# bench/hello_world.cpp doing the same with a label, alternating under
# hyperfine -N, offscreen and then under Xvfb (xcb), in one run; then both
# once under callgrind, offscreen (instructions).
#   bench/startup.sh [BUILD_DIR]     FC_BENCH_RUNS: runs per command (default 100)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
runs="${FC_BENCH_RUNS:-100}"
console="$build/src/fire-console" hello="$build/bench/bench_hello_world"
command -v hyperfine >/dev/null || { echo "needs hyperfine (apt-get install hyperfine)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/empty.fcs"
# Settings of its own: nothing the engineer saved comes into the figure.
export XDG_CONFIG_HOME="$work" HOME="$work" XDG_RUNTIME_DIR="$work"
chmod 700 "$work"
a="$console --script $work/empty.fcs"
b="$hello"

pair() {  # LABEL: one hyperfine run of both, medians and their ratio
  hyperfine -N -w 5 -r "$runs" --export-json "$work/r.json" "$a" "$b" >/dev/null
  python3 - "$1" "$work/r.json" <<'PY'
import json, sys
r = json.load(open(sys.argv[2]))["results"]
m = [x["median"] * 1e3 for x in r]
print(f"{sys.argv[1]:10} console {m[0]:6.1f} ms, hello world {m[1]:6.1f} ms, ratio {m[0] / m[1]:.2f}")
PY
}

if [ "${FC_STARTUP_INNER:-}" = xcb ]; then
  QT_QPA_PLATFORM=xcb pair xcb
  exit
fi
QT_QPA_PLATFORM=offscreen pair offscreen
if command -v xvfb-run >/dev/null; then
  FC_STARTUP_INNER=xcb FC_BENCH_RUNS="$runs" xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi
if command -v valgrind >/dev/null; then
  for c in "$a" "$b"; do
    QT_QPA_PLATFORM=offscreen valgrind --tool=callgrind --callgrind-out-file=/dev/null $c 2>&1 >/dev/null |
      sed -n "s/.*Collected : /instructions $(basename "${c%% *}"): /p"
  done
fi
