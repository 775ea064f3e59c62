#!/usr/bin/env bash
# Makes the pictures of docs/guide.md (docs/guide/*.png): the demo window with
# every area read, one picture per area, cut out by the console itself.
#   scripts/guide_pictures.sh [OUTDIR]   OUTDIR instead of docs/guide (the install stage's check)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" fire-console
# OUTDIR as the caller named it, before the change of folder below.
out=""
if [ $# -ge 1 ]; then
  mkdir -p "$1"
  out="$(cd "$1" && pwd)"
fi
cd "$here"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
script=scripts/guide_pictures.fcs
if [ -n "$out" ]; then
  script="$tmp/pictures.fcs"
  # A script word in double quotes may hold blanks; " and \ are escaped in it.
  word=${out//\\/\\\\}
  word=${word//\"/\\\"}
  while IFS= read -r line; do
    if [[ $line == "screenshot docs/guide/"* ]]; then
      rest=${line#screenshot docs/guide/}
      file=${rest%% *}
      printf 'screenshot "%s/%s"%s\n' "$word" "$file" "${rest#"$file"}"
    else
      printf '%s\n' "$line"
    fi
  done <scripts/guide_pictures.fcs >"$script"
fi
# The demo's events stay out of the engineer's own journal.
run=("${FC_BUILD_DIR:-$here/build}/src/fire-console" --demo --journal "$tmp/events.log"
     --script "$script")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  xvfb-run -a -s "-screen 0 1280x800x24" "${run[@]}"
else
  "${run[@]}"
fi
echo "wrote ${out:-docs/guide}/*.png"
