#!/usr/bin/env bash
# Makes docs/window.png: the demo window with the tables read and the poll running.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" fire-console
cd "$here"
# The demo's events stay out of the engineer's own journal.
journal="$(mktemp -d)"
trap 'rm -rf "$journal"' EXIT
run=("${FC_BUILD_DIR:-$here/build}/src/fire-console" --demo --journal "$journal/events.log"
     --script scripts/window_picture.fcs)
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x800x24" "${run[@]}"
else
  "${run[@]}"
fi
echo "wrote docs/window.png"
