#!/usr/bin/env bash
# Makes the pictures of docs/guide.md (docs/guide/*.png): the demo window with
# every area read, one picture per area, cut out by the console itself.
#   scripts/guide_pictures.sh [OUTDIR]   OUTDIR instead of docs/guide (the install stage's check)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" fire-console
cd "$here"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
script=scripts/guide_pictures.fcs
if [ $# -ge 1 ]; then
  mkdir -p "$1"
  script="$tmp/pictures.fcs"
  sed "s|docs/guide/|$1/|" scripts/guide_pictures.fcs >"$script"
fi
# The demo's events stay out of the engineer's own journal.
run=("${FC_BUILD_DIR:-$here/build}/src/fire-console" --demo --journal "$tmp/events.log"
     --script "$script")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x800x24" "${run[@]}"
else
  "${run[@]}"
fi
echo "wrote ${1:-docs/guide}/*.png"
