#!/usr/bin/env bash
# The Windows build: cross-built with mingw-w64 into build-win/ and run under
# wine, against fire-sim on ptys (as wine COM ports) and on a loopback gateway.
# Installs what it needs; the wine prefix lives in build-win/wine.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FC_WIN_BUILD_DIR:-$here/build-win}"
native="$build/native"  # fire-sim for Linux, without the window

"$here/scripts/deps.sh" build-essential cmake ninja-build libgtest-dev googletest \
  g++-mingw-w64-x86-64-posix wine wine64

if [ ! -f "$build/build.ninja" ]; then
  echo "Configuring the Windows build in $build"
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" >/dev/null
fi
if [ ! -f "$native/build.ninja" ]; then
  cmake -S "$here" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFC_WITH_QT=OFF >/dev/null
fi
cmake --build "$build" -- --quiet
cmake --build "$native" -- --quiet fire-sim

export WINEPREFIX="$build/wine"
. "$here/scripts/wine_session.sh"

start_sim --pty
ln -sfn "$sim_line" "$WINEPREFIX/dosdevices/com5"
start_sim --pty --nine-bit
ln -sfn "$sim_line" "$WINEPREFIX/dosdevices/com6"
start_sim --pty --echo --nine-bit
ln -sfn "$sim_line" "$WINEPREFIX/dosdevices/com12"
start_sim --tcp 0
tcp_port=${sim_line##*:}
# One the tests end, as an adapter is pulled out.
start_sim --pty
ln -sfn "$sim_line" "$WINEPREFIX/dosdevices/com8"
vanish_pid=${pids[-1]}
rm -f "$WINEPREFIX/dosdevices/com19"  # the port the tests expect to be missing

status=0
for t in test_link test_cli test_peer; do
  echo "== wine $t.exe"
  (cd "$build/tests" &&
    FC_PEER_COM=5 FC_PEER_COM_NINE_BIT=6 FC_PEER_COM_ECHO=12 FC_PEER_TCP=$tcp_port \
      FC_PEER_VANISH_COM=8 FC_PEER_VANISH_PID=$vanish_pid \
      timeout 600 wine "./$t.exe" --gtest_brief=1) || status=1
done

# As on a Russian Windows: code page 1251 and the system's texts in Russian.
echo "== wine test_peer.exe, Russian locale"
(cd "$build/tests" && LC_ALL=ru_RU.UTF-8 timeout 600 wine ./test_peer.exe --gtest_brief=1 \
  --gtest_filter='PeerSerialOpen.*') || status=1

echo "== wine fire-cli.exe"
bash "$here/tests/cli/fire_cli_e2e.sh" "$native/src/fire-sim" "$build/src/cli/fire-cli.exe" wine || status=1
bash "$here/tests/cli/fire_cli_config_e2e.sh" "$native/src/fire-sim" "$build/src/cli/fire-cli.exe" wine || status=1
exit $status
