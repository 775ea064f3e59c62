# Sourced by the wine stages, with WINEPREFIX and native (a Linux build that
# holds src/fire-sim) set: a prefix of our own, quiet and without a display
# (no dialogs, no downloads), one wine server for the whole stage, and
# start_sim, which starts a fire-sim and leaves the line it prints in
# sim_line. The server and the simulators end with the stage.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "Making the wine prefix"
  wineboot -i >/dev/null 2>&1 || true
fi
# A server that wineboot left behind quits a few seconds after its last
# client, and a wine started just then loses its connection: replace it
# with one that stays.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
wineserver -p 2>/dev/null || true
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  wineserver -k 2>/dev/null || true
}
trap cleanup EXIT

sim_line=""
start_sim() {
  local fd
  exec {fd}< <(exec "$native/src/fire-sim" "$@")
  pids+=($!)
  read -r -t 20 sim_line <&"$fd" || { echo "fire-sim $* did not start" >&2; exit 1; }
}
