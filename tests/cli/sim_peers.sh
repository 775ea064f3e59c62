# Sourced by the fire-cli end-to-end scripts, after sim, cli and mode are set:
# a scratch folder, and fire-sim peers that end with the script.
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT

# Starts fire-sim and reads the line it prints first (pty path or port).
sim_line=""
start_sim() {
  local fd
  exec {fd}< <(exec "$sim" "$@" 2>"$tmp/sim.err")
  pids+=($!)
  if ! read -r -t 20 sim_line <&"$fd"; then
    echo "fire-sim $* did not start: $(cat "$tmp/sim.err")" >&2
    exit 1
  fi
}
