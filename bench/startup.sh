#!/usr/bin/env bash
# Start-up to the first shown window: fire-console with an empty script (it
# shows the window, waits until it is exposed, lets it paint, ends) against
# bench/hello_world.cpp doing the same with a label, run in turn, offscreen
# and then under Xvfb (xcb), in one run; then both once under callgrind,
# offscreen (instructions).
#   bench/startup.sh [BUILD_DIR]     FC_BENCH_RUNS: runs per command (default 100)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
runs="${FC_BENCH_RUNS:-100}"
console="$build/src/fire-console" hello="$build/bench/bench_hello_world"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: >"$work/empty.fcs"
# Settings of its own: nothing the engineer saved comes into the figure.
export XDG_CONFIG_HOME="$work" HOME="$work" XDG_RUNTIME_DIR="$work"
chmod 700 "$work"
a="$console --script $work/empty.fcs"
b="$hello"

pair() {  # LABEL: both in turn, RUNS times each; medians and the median of the per-pair ratios
  FC_BENCH_SHOWN=1 python3 - "$1" "$runs" "$a" "$b" <<'PY'
import statistics, subprocess, sys, time
label, runs, a, b = sys.argv[1], int(sys.argv[2]), sys.argv[3].split(), sys.argv[4].split()
def once(cmd):
    # Both programs print the monotonic clock once their window is shown and
    # painted: start-up is up to there, the whole run includes leaving.
    t = time.monotonic_ns()
    r = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True, text=True)
    end = time.monotonic_ns()
    shown = [int(l.split()[1]) for l in r.stderr.splitlines() if l.startswith("shown ")]
    if not shown:
        sys.exit(f"{cmd[0]} did not say when its window was shown")
    return (shown[0] - t) / 1e6, (end - t) / 1e6
for _ in range(5):
    once(a), once(b)
ta, tb = [], []
for i in range(runs):
    # In turn, and which goes first changes, so a slow spell of the machine
    # falls on both alike.
    if i % 2:
        tb.append(once(b)); ta.append(once(a))
    else:
        ta.append(once(a)); tb.append(once(b))
for k, what in ((0, "shown"), (1, "whole run")):
    ma = statistics.median(x[k] for x in ta)
    mb = statistics.median(x[k] for x in tb)
    r = statistics.median(x[k] / y[k] for x, y in zip(ta, tb))
    print(f"{label:10} {what:9} console {ma:6.1f} ms, hello world {mb:6.1f} ms, ratio {r:.2f}")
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
