#!/usr/bin/env bash
# The window for Windows: Qt cross-built for mingw-w64 (scripts/qt_mingw.sh,
# cached outside the checkout), the whole project built with it into
# build-winqt/, the portable zip build-win/fire-console-win64.zip, and under
# wine: the window's GoogleTest suites (offscreen), the example scripts run
# from the unzipped folder over TCP, a status and a table read over a wine COM
# port, and, with FC_WIN_PICTURE=1, docs/window-windows.png made on the
# Windows platform under Xvfb.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FC_WINQT_BUILD_DIR:-$here/build-winqt}"
zipdir="${FC_WIN_BUILD_DIR:-$here/build-win}"
native="$zipdir/native"  # fire-sim for Linux, shared with the link stage
stage_start=$(date +%s)

"$here/scripts/deps.sh" build-essential cmake ninja-build libgtest-dev googletest \
  g++-mingw-w64-x86-64-posix wine wine64 python3 fonts-liberation2 xvfb xauth
qt="$("$here/scripts/qt_mingw.sh" | tail -n1)"
echo "Qt for mingw-w64: $qt"

if [ ! -f "$build/build.ninja" ]; then
  echo "Configuring the Windows window build in $build"
  "$qt/bin/qt-cmake" -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFC_WITH_QT=ON >/dev/null
fi
if [ ! -f "$native/build.ninja" ]; then
  cmake -S "$here" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFC_WITH_QT=OFF >/dev/null
fi
cmake --build "$build" -- --quiet
cmake --build "$native" -- --quiet fire-sim

# The portable folder: the programs, every DLL they and the plugins import
# that is not Windows' own (found by walking the import tables), the
# platform plugins (the desktop one and offscreen, for --script on a build
# server), the native widget style, Qt's licence texts and a README.
strip=x86_64-w64-mingw32-strip
objdump=x86_64-w64-mingw32-objdump
runtime_dir="$(dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)")"
dll_dirs=("$qt/bin" "$runtime_dir" /usr/x86_64-w64-mingw32/lib)
pkg="$zipdir/fire-console-win64"
rm -rf "$pkg.tmp"
mkdir -p "$pkg.tmp/platforms" "$pkg.tmp/styles"
cp "$build/src/fire-console.exe" "$build/src/cli/fire-cli.exe" "$pkg.tmp/"
cp "$qt/plugins/platforms/qwindows.dll" "$qt/plugins/platforms/qoffscreen.dll" "$pkg.tmp/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$pkg.tmp/styles/"
queue=("$pkg.tmp"/*.exe "$pkg.tmp"/platforms/*.dll "$pkg.tmp"/styles/*.dll)
declare -A seen=()
while [ ${#queue[@]} -gt 0 ]; do
  f="${queue[0]}"
  queue=("${queue[@]:1}")
  while read -r dll; do
    key="${dll,,}"
    [ -n "${seen[$key]:-}" ] && continue
    seen[$key]=1
    for d in "${dll_dirs[@]}"; do
      if [ -f "$d/$dll" ]; then
        cp "$d/$dll" "$pkg.tmp/"
        queue+=("$pkg.tmp/$dll")
        break
      fi
    done
  done < <("$objdump" -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p')
done
"$strip" --strip-unneeded "$pkg.tmp"/*.exe "$pkg.tmp"/*.dll "$pkg.tmp"/*/*.dll
mkdir -p "$pkg.tmp/licenses/qt"
cp -r "$qt/share/licenses/qt/." "$pkg.tmp/licenses/qt/"
# The manuals of the two programs in the zip, as plain CR LF text.
"$here/scripts/man_text.sh" "$pkg.tmp/man"
rm -f "$pkg.tmp/man/fire-sim.txt"
sed 's/$/\r/' >"$pkg.tmp/README.txt" <<'EOF'
fire-console for 64-bit Windows
===============================

Unzip the folder anywhere and start fire-console.exe; nothing needs to be
installed. fire-console.exe --demo opens the window on the built-in simulated
controller. fire-cli.exe runs one command against a controller from cmd or a
batch file (fire-cli.exe --help).

  fire-console.exe [--demo] [--settings FILE] [--trace FILE] [--script FILE]

Settings are read (never written) from %APPDATA%\fire-console\console.ini,
or from the file given with --settings. COM n opens \\.\COMn; a [com] entry
(5=\\.\COM12) maps a number to another port.

--script FILE drives the window from a file of commands and prints what it
shows, without showing the window (set QT_QPA_PLATFORM=windows to watch it).

The manuals are in man\; Qt's licence texts are in licenses\qt; the Qt libraries here are built from
unmodified sources and are linked as DLLs, so they can be replaced.
EOF
rm -rf "$pkg"
mv "$pkg.tmp" "$pkg"
(cd "$zipdir" && rm -f fire-console-win64.zip.tmp &&
  python3 -m zipfile -c fire-console-win64.zip.tmp fire-console-win64 &&
  mv fire-console-win64.zip.tmp fire-console-win64.zip)
echo "Made $zipdir/fire-console-win64.zip ($(du -k "$zipdir/fire-console-win64.zip" | cut -f1) KiB)"

export WINEPREFIX="$build/wine"
unset QT_QPA_PLATFORM QT_PLUGIN_PATH WINEPATH
. "$here/scripts/wine_session.sh"

passed=0
failed=0
result() {  # NAME STATUS
  if [ "$2" -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1" >&2; fi
}

# Everything else from the zip, unpacked into a fresh folder: no Qt, no
# compiler DLLs but what it holds.
unz="$build/unzipped"
rm -rf "$unz"
mkdir -p "$unz"
python3 -m zipfile -e "$zipdir/fire-console-win64.zip" "$unz"
exe="$unz/fire-console-win64/fire-console.exe"
work="$build/scripts"
rm -rf "$work"
mkdir -p "$work"

run_script() {  # NAME SCRIPT [ARGS...]: the script's expects decide
  local name="$1" script="$2"
  shift 2
  echo "== wine fire-console.exe $* --script $(basename "$script")"
  local st=0
  (cd "$here" && timeout 300 wine "$exe" "$@" --script "$script") >"$work/$name.out" 2>"$work/$name.err" || st=$?
  tr -d '\r' <"$work/$name.out"
  [ -s "$work/$name.err" ] && sed 's/^/  stderr: /' "$work/$name.err"
  result "$name" $st
}

# The window's suites, beside a copy of the unzipped folder (its DLLs and
# plugins, plus Qt Test from the cache), as a program of the zip runs.
suites="$build/suites"
rm -rf "$suites"
cp -r "$unz/fire-console-win64" "$suites"
[ -f "$suites/Qt6Test.dll" ] || cp "$qt/bin/Qt6Test.dll" "$suites/"
# Under wine the test programs find no font at all (an empty family, every
# character the same width, offscreen and on the Windows platform alike),
# so the tests that measure texts in their cells run on Linux only; on
# Windows the screenshot shows the fit.
no_fonts="WindowLayout.CaptionsFitTheirControls:WindowLayout.TextsAreInTheMetricCompatibleSans"
no_fonts+=":FormFixture.IdentityControlsStayInTheirArea:FormFixture.ServiceControlsStayInTheirAreas"
no_fonts+=":DeviceArea.ControlsStayInTheirAreasOverlapNothingAndShowTheirTexts:KeysLayout.AreasAndTexts"
no_fonts+=":FormFixture.MemoryControlsStayInTheirArea:EventLogPanelTest.AreaAtStart"
no_fonts+=":TablePanels.AreasKeepTheirPlaces:GridTextFit.EveryTextShowsWholeInItsCell"
for t in "$build"/tests/test_*.exe; do
  name="$(basename "$t" .exe)"
  case "$name" in test_link | test_cli | test_peer) continue ;; esac  # the link stage's
  cp "$t" "$suites/"
  echo "== wine $name.exe"
  st=0
  (cd "$suites" && QT_QPA_PLATFORM=offscreen timeout 900 wine "./$name.exe" --gtest_brief=1 "--gtest_filter=-$no_fonts") || st=$?
  result "$name" $st
done

for ex in "$here"/examples/*.fcs; do
  run_script "demo-$(basename "$ex" .fcs)" "$ex" --demo
done

# Files named on the command line in Cyrillic letters, as Windows paths: the
# script is read, and the trace and the journal written, under exactly those
# names, whatever the system's code page.
cyr="$work/объект Лесная"
mkdir -p "$cyr"
cp "$here/examples/poll_events.fcs" "$cyr/опрос.fcs"
winpath() { printf 'Z:%s' "${1//\//\\}"; }
run_script cyrillic-names "$(winpath "$cyr/опрос.fcs")" --demo --trace "$(winpath "$cyr/трасса.log")" \
  --journal "$(winpath "$cyr/журнал.log")"
if ! grep -q ' out=' "$cyr/трасса.log" 2>/dev/null || ! grep -q 'K=' "$cyr/журнал.log" 2>/dev/null; then
  echo "no trace or journal under their Cyrillic names: $(ls -A "$work" "$cyr" | tr '\n' ' ')" >&2
  result cyrillic-files 1
fi
# A file that cannot be written is named as given in the message.
st=0
(cd "$here" && timeout 60 wine "$exe" --trace "$(winpath "$cyr/нет такой/трасса.log")") >/dev/null 2>"$work/cyrillic-trace.err" || st=$?
if [ "$st" -ne 2 ] || ! grep -q 'нет такой\\трасса\.log' "$work/cyrillic-trace.err"; then
  echo "the trace that cannot be written, exit $st: $(cat "$work/cyrillic-trace.err")" >&2
  result cyrillic-message 1
fi

# The same examples against fire-sim's gateway, the address typed in first.
start_sim --tcp 0
tcp_port=${sim_line##*:}
for ex in "$here"/examples/*.fcs; do
  n="sim-$(basename "$ex" .fcs)"
  { printf 'set edIP 127.0.0.1\nset edPort %s\n' "$tcp_port"; cat "$ex"; } >"$work/$n.fcs"
  run_script "$n" "$work/$n.fcs"
done

# A wine COM port on fire-sim's pty: the status word and the device table.
start_sim --pty
ln -sfn "$sim_line" "$WINEPREFIX/dosdevices/com5"
cat >"$work/com.fcs" <<'EOF'
set cbNcomm 5
set meAdrK 03
click sbOnOfRs
expect edColorRS.color clLime
click sbStatus
print sgStatData
click sbKolAD
expect edKolAD 9
click sbSostAD
expect sgAD0 2 1 up
expect sgAD0 4 2 Пж
print sgAD0
EOF
run_script com "$work/com.fcs"
if ! grep -q '^sgStatData\[0\]: ' "$work/com.out"; then echo "no status word over COM 5" >&2; result com-status 1; fi

if [ "${FC_WIN_PICTURE:-0}" = 1 ]; then
  echo "== docs/window-windows.png (Windows platform under Xvfb)"
  sed 's#docs/window\.png#docs/window-windows.png#' "$here/scripts/window_picture.fcs" >"$work/picture.fcs"
  st=0
  (cd "$here" && QT_QPA_PLATFORM=windows timeout 300 xvfb-run -a -s "-screen 0 1280x800x24" \
    wine "$exe" --demo --script "$work/picture.fcs") || st=$?
  result picture $st
fi

echo "windows-window: $passed passed, $failed failed in $(($(date +%s) - stage_start)) s"
[ "$failed" -eq 0 ]
