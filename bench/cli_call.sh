#!/usr/bin/env bash
# One fire-cli status call as a whole process against bench/min_client.c making
# one exchange, both against one fire-sim on TCP loopback, run alternately by
# hyperfine; then both once under callgrind (instructions, loader included).
#   bench/cli_call.sh [BUILD_DIR]                  Linux programs of BUILD_DIR (default build/)
#   bench/cli_call.sh --wine FIRE_CLI_EXE MIN_CLIENT_EXE [BUILD_DIR]   the Windows programs under wine
# FC_BENCH_RUNS sets hyperfine's runs per command (default 500).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
wine=()
if [ "${1:-}" = --wine ]; then
  wine=(wine); cli="$2"; client="$3"; build="${4:-$here/build}"
  export WINEDEBUG=-all WINEPREFIX="${WINEPREFIX:-/tmp/fc-bench-wine}"
  # A wine server that stays: one started per call costs hundreds of ms now and then.
  [ -f "$WINEPREFIX/system.reg" ] || WINEDLLOVERRIDES="mscoree,mshtml=" wineboot -i >/dev/null 2>&1 || true
  wineserver -p
else
  build="${1:-$here/build}"; cli="$build/src/cli/fire-cli"; client="$build/bench/bench_min_client"
fi
runs="${FC_BENCH_RUNS:-500}"
command -v hyperfine >/dev/null || { echo "needs hyperfine (apt-get install hyperfine)" >&2; exit 2; }

exec {sim}< <(exec "$build/src/fire-sim" --tcp 0)
sim_pid=$!
json=$(mktemp)
trap 'kill $sim_pid 2>/dev/null || true; rm -f "$json"; [ ${#wine[@]} -eq 0 ] || wineserver -k' EXIT
read -r -t 20 line <&"$sim" || { echo "fire-sim did not start" >&2; exit 1; }
port=${line##*:}

pre="${wine[*]:+${wine[*]} }"
a="$pre$cli --tcp 127.0.0.1:$port status"
b="$pre$client $port 1"
$a >/dev/null && $b >/dev/null
hyperfine -N -w 20 -r "$runs" --export-json "$json" "$a" "$b"
python3 - "$json" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
m = [x["median"] * 1e3 for x in r]
print(f"medians: fire-cli {m[0]:.2f} ms, min_client {m[1]:.2f} ms, ratio {m[0] / m[1]:.2f}")
PY
if [ ${#wine[@]} -eq 0 ] && command -v valgrind >/dev/null; then
  for c in "$a" "$b"; do
    valgrind --tool=callgrind --callgrind-out-file=/dev/null $c 2>&1 >/dev/null |
      sed -n "s/.*Collected : /instructions $(basename "${c%% *}"): /p"
  done
fi
