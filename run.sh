#!/usr/bin/env bash
# Sets up and starts the console on the built-in simulated controller.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
"$here/scripts/deps.sh"
"$here/scripts/build.sh" fire-console fire-cli fire-sim
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found (DISPLAY and WAYLAND_DISPLAY are empty)."
  echo "Run it on a desktop, or under a virtual display:  xvfb-run -a ./run.sh"
  exit 1
fi
exec "${FC_BUILD_DIR:-$here/build}/src/fire-console" --demo "$@"
