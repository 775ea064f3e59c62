#!/usr/bin/env bash
# How long the console takes to end after "Выход" is clicked in a real window
# (Xvfb, xcb), and when its window goes: idle, with the demo's link open, and
# with the poll running on it, and the same on a serial line to fire-sim's pty.
#   bench/exit_time.sh [BUILD_DIR]       FC_BENCH_RUNS: runs per case (default 5)
# Needs xvfb-run and xdotool. A case that made no exchange says so: the
# clicks went astray and its figure means nothing.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build}"
runs="${FC_BENCH_RUNS:-5}"
for tool in xvfb-run xdotool; do
  command -v $tool >/dev/null || { echo "needs $tool (apt-get install xvfb xdotool)" >&2; exit 2; }
done
if [ "${FC_EXIT_INNER:-}" != 1 ]; then
  exec env FC_EXIT_INNER=1 xvfb-run -a "$0" "$@"
fi

work=$(mktemp -d)
sim_pid=
trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work" HOME="$work" XDG_RUNTIME_DIR="$work" XDG_DATA_HOME="$work"
chmod 700 "$work"
"$build/src/fire-sim" --pty >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 50); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
pty=$(head -1 "$work/sim.out")

# Positions in the window: "Порт", "Опрос К", "Выход", the link box's edit.
port=(80 26) poll=(330 158) quit=(960 26) box=(25 26)
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; }

one() {  # one NAME DEMO(0/1) CLICKS...
  local name=$1 demo=$2
  shift 2
  local args=(--trace "$work/trace")
  [ "$demo" = 1 ] && args+=(--demo)
  rm -f "$work/trace"
  "$build/src/fire-console" "${args[@]}" 2>/dev/null &
  local pid=$!
  win=
  for _ in $(seq 100); do
    win=$(xdotool search --pid $pid --onlyvisible 2>/dev/null | head -1) && [ -n "$win" ] && break
    sleep 0.05
  done
  sleep 1
  if [ "$demo" = 0 ]; then
    xdotool mousemove --window "$win" "${box[@]}" click --repeat 3 1
    xdotool key ctrl+a
    xdotool type "$pty"
    xdotool mousemove --window "$win" "${box[@]}" key Escape
    sleep 0.3
  fi
  for what in "$@"; do
    case $what in port) click "${port[@]}" ;; poll) click "${poll[@]}" ;; esac
    sleep 1
  done
  local t0 gone= t1
  t0=$(date +%s%N)
  click "${quit[@]}"
  while kill -0 $pid 2>/dev/null; do
    [ -z "$gone" ] && ! xdotool search --pid $pid --onlyvisible >/dev/null 2>&1 && gone=$(date +%s%N)
    sleep 0.005
  done
  t1=$(date +%s%N)
  local n=0
  [ -f "$work/trace" ] && n=$(wc -l <"$work/trace")
  printf '%-28s window gone %4d ms, process ended %4d ms, %3d exchanges\n' "$name" \
    $(((${gone:-$t1} - t0) / 1000000)) $(((t1 - t0) / 1000000)) "$n"
}

for _ in $(seq "$runs"); do
  one "demo, idle" 1
  one "demo, link open" 1 port
  one "demo, poll running" 1 port poll
  one "serial pty, poll running" 0 port poll
done
