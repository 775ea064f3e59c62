#!/usr/bin/env bash
# Writes the man pages as plain text, CR LF line ends, for the Windows zip:
#   scripts/man_text.sh OUTDIR    -> OUTDIR/fire-console.txt, fire-cli.txt, fire-sim.txt
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
[ $# -eq 1 ] || { echo "usage: scripts/man_text.sh OUTDIR" >&2; exit 2; }
"$here/scripts/deps.sh" man-db
mkdir -p "$1"
for page in fire-console fire-cli fire-sim; do
  # Not a terminal: man leaves out the bold and underline, the text is plain UTF-8.
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$here/packaging/man/$page.1" 2>/dev/null | sed 's/$/\r/' >"$1/$page.txt"
  [ -s "$1/$page.txt" ] || { echo "man_text: $page.1 gave no text" >&2; exit 1; }
done
