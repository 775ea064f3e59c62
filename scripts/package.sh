#!/usr/bin/env bash
# Builds the Debian package of the three programs into build/package/:
# fire-console_VERSION_ARCH.deb, its dependencies taken from the binaries.
#   scripts/package.sh      then: sudo apt-get install ./build/package/fire-console_*.deb
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FC_BUILD_DIR:-$here/build}"
"$here/scripts/deps.sh"
"$here/scripts/deps.sh" dpkg-dev file fakeroot
"$here/scripts/build.sh" fire-console fire-cli fire-sim fc_packaging_files
out="$build/package"
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; exit 1; }
rm -rf "$out/_CPack_Packages"
ls "$out"/fire-console_*.deb
