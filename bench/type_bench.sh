#!/usr/bin/env bash
# The script command `type` with long texts: fire-console --demo --script
# offscreen typing N characters into a plain edit (edIP), minus the same
# script typing nothing, so start-up drops out. Median of the runs per size;
# the time per 1,000 characters stays flat when typing is linear.
#   bench/type_bench.sh [BUILD_DIR] [N...]   default sizes 10000 20000 40000
#                                            FC_BENCH_RUNS: runs per size (default 3)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
[ $# -gt 0 ] && shift
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(10000 20000 40000)
console="$build/src/fire-console"
[ -x "$console" ] || { echo "no $console (build first)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Settings of its own: nothing the engineer saved comes into the figure.
export XDG_CONFIG_HOME="$work" HOME="$work" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen
chmod 700 "$work"

python3 - "$console" "$work" "${FC_BENCH_RUNS:-3}" "${sizes[@]}" <<'PY'
import statistics, subprocess, sys, time
console, work, runs, sizes = sys.argv[1], sys.argv[2], int(sys.argv[3]), [int(n) for n in sys.argv[4:]]

def script(n):
    # Digits and letters, as an engineer's text would have; the edit keeps
    # its first 32767 characters (its maximum length), the rest are still
    # typed key by key.
    path = f"{work}/type{n}.fcs"
    with open(path, "w") as f:
        f.write('type edIP "' + ("0123456789abcdef" * (n // 16 + 1))[:n] + '"\n')
    return path

def seconds(path):
    t = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run([console, "--demo", "--script", path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        t.append(time.perf_counter() - start)
    return statistics.median(t)

base = seconds(script(0))
print(f"start-up and an empty type: {base * 1e3:.0f} ms")
for n in sizes:
    s = seconds(script(n)) - base
    print(f"type {n:6} characters: {s:7.3f} s, {s * 1e6 / n:6.1f} ms per 1,000")
PY
