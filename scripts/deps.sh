#!/usr/bin/env bash
# Installs the Debian packages the build and tests need, only those missing.
#   scripts/deps.sh            the packages of the build and the suite
#   scripts/deps.sh PKG...     these packages instead (the Windows stage's)
set -euo pipefail
pkgs=(build-essential cmake ninja-build qt6-base-dev libfontconfig-dev libgtest-dev libgmock-dev libbenchmark-dev
      python3 xvfb xauth fonts-dejavu-core fonts-liberation2)
[ $# -eq 0 ] || pkgs=("$@")
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
