#!/usr/bin/env bash
# The install stage: installs into a temporary prefix and checks what lands
# there (desktop entry, metainfo, man pages, icons, the programs start), builds
# the Debian package and checks its control data, files, lintian and the
# programs from the unpacked tree, and makes the guide's pictures again.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${FC_BUILD_DIR:-$here/build}"
"$here/scripts/deps.sh"
"$here/scripts/deps.sh" desktop-file-utils appstream lintian dpkg-dev file fakeroot man-db x11-utils
"$here/scripts/build.sh" fire-console fire-cli fire-sim fc_packaging_files

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }

# The programs answer --version / --help, where they are. No display is needed.
programs_start() {
  local bin="$1" where="$2"
  QT_QPA_PLATFORM=offscreen "$bin/fire-console" --version | grep -q '^fire-console [0-9]' ||
    fail "$where: fire-console --version"
  "$bin/fire-cli" --help | grep -q '^Usage: fire-cli' || fail "$where: fire-cli --help"
  "$bin/fire-sim" --help | grep -q '^Usage: fire-sim' || fail "$where: fire-sim --help"
}

installed_files=(
  bin/fire-console bin/fire-cli bin/fire-sim
  share/applications/org.example.FireConsole.desktop
  share/metainfo/org.example.FireConsole.metainfo.xml
  share/icons/hicolor/scalable/apps/fire-console.svg
  share/man/man1/fire-console.1.gz share/man/man1/fire-cli.1.gz share/man/man1/fire-sim.1.gz
  share/doc/fire-console/copyright share/doc/fire-console/changelog.gz
  share/doc/fire-console/guide.md share/doc/fire-console/config-format.md
)
for size in 16 22 24 32 48 64 128 256; do
  installed_files+=("share/icons/hicolor/${size}x${size}/apps/fire-console.png")
done

echo "== cmake --install into a temporary prefix"
prefix="$tmp/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in "${installed_files[@]}"; do
  [ -f "$prefix/$f" ] || fail "not installed: $f"
done
for f in bin/fire-console bin/fire-cli bin/fire-sim; do
  [ -x "$prefix/$f" ] || fail "not executable: $f"
done
for size in 16 22 24 32 48 64 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/fire-console.png"
  file -b "$png" | grep -q "PNG image data, $size x $size," || fail "icon $size: $(file -b "$png")"
done
for png in "$prefix"/share/doc/fire-console/guide/*.png; do
  [ -s "$png" ] || fail "guide picture not installed: $png"
done
desktop-file-validate "$prefix/share/applications/org.example.FireConsole.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/org.example.FireConsole.metainfo.xml" >"$tmp/as.log" 2>&1 ||
  { cat "$tmp/as.log"; fail "appstreamcli validate"; }
for page in fire-console fire-cli fire-sim; do
  man_file="$prefix/share/man/man1/$page.1.gz"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$man_file" 2>&1 >/dev/null || true)"
  [ -z "$warnings" ] || fail "man -l $page.1: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$man_file" 2>/dev/null | grep -q "^NAME" || fail "man -l $page.1 shows no NAME"
done
programs_start "$prefix/bin" "installed"
# The desktop joins the running window to its menu entry (name, icon) by its X11
# class: it must be what the entry's StartupWMClass says. (xvfb-run's shell
# passes on no bash function, hence a script.)
cat >"$tmp/window_class.sh" <<'EOF'
console="$1" out="$2" home="$3"
XDG_CONFIG_HOME="$home" XDG_DATA_HOME="$home/data" QT_QPA_PLATFORM=xcb "$console" --demo 2>/dev/null &
pid=$!
for i in $(seq 1 300); do
  xwininfo -root -tree 2>/dev/null | grep -o '("fire-console" "[^"]*")' >"$out" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
exit 0
EOF
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$tmp/window_class.sh" "$prefix/bin/fire-console" "$tmp/wm-class" "$tmp" ||
  true
wm_class="$(sed -n 's/^StartupWMClass=//p' "$prefix/share/applications/org.example.FireConsole.desktop")"
grep -qx "(\"fire-console\" \"${wm_class:-none}\")" "$tmp/wm-class" 2>/dev/null ||
  fail "the window's class $(cat "$tmp/wm-class" 2>/dev/null) is not the desktop entry's StartupWMClass '$wm_class'"
# Every option and command that --help names is in the man page too.
for tool in fire-cli fire-sim; do
  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$prefix/share/man/man1/$tool.1.gz" 2>/dev/null >"$tmp/$tool.man"
  for opt in $("$prefix/bin/$tool" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$opt" "$tmp/$tool.man" || fail "$tool.1 lacks $opt of $tool --help"
  done
done
for cmd in $("$prefix/bin/fire-cli" --help | sed -n '/^Commands:/,/^[^ ]/p' | grep -o '^  [a-z][a-z]*' | sort -u); do
  grep -q "^       $cmd\b" "$tmp/fire-cli.man" || fail "fire-cli.1 lacks the command $cmd"
done
# The same pages as text, as the Windows zip carries them.
"$here/scripts/man_text.sh" "$tmp/man-text"
for page in fire-console fire-cli fire-sim; do
  text="$tmp/man-text/$page.txt"
  grep -q $'^NAME\r$' "$text" || fail "man text of $page: no NAME line ending in CR LF"
  ! grep -q $'\b' "$text" || fail "man text of $page: overstrike left in"
done
ok "install tree"

echo "== the Debian package"
"$here/scripts/package.sh" >/dev/null
debs=("$build"/package/fire-console_*.deb)
deb="${debs[0]}"
[ -f "$deb" ] || fail "no package in $build/package"
depends="$(dpkg-deb -f "$deb" Depends)"
# fonts-liberation2: the window's texts fit their cells only in its widths.
for lib in libc6 libstdc++6 libqt6widgets6 fonts-liberation2; do
  [[ "$depends" == *"$lib"* ]] || fail "Depends lacks $lib: $depends"
done
[ "$(dpkg-deb -f "$deb" Package)" = fire-console ] || fail "package name"
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./usr/||' >"$tmp/deb-files"
for f in "${installed_files[@]}"; do
  grep -qx "$f" "$tmp/deb-files" || fail "not in the package: $f"
done
if ! lintian --fail-on error,warning "$deb" >"$tmp/lintian.log" 2>&1; then
  grep -v 'root privileges' "$tmp/lintian.log" >&2 || true
  fail "lintian"
fi
# Whether it installs here: apt resolves every dependency without changing anything.
if [ "$(id -u)" -eq 0 ]; then
  apt-get install --simulate -qq "$deb" >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log" >&2; fail "apt-get install --simulate"; }
fi
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
programs_start "$root/usr/bin" "package"
ok "package $(basename "$deb")"

echo "== the guide's pictures, made again"
# A folder with a blank and a quote in its name: the script quotes it into the console script.
pictures="$tmp/guide \"pictures\""
"$here/scripts/guide_pictures.sh" "$pictures" >/dev/null 2>"$tmp/pictures.log" ||
  { cat "$tmp/pictures.log" >&2; fail "scripts/guide_pictures.sh"; }
grep -o 'guide/[a-z0-9-]*\.png' "$here/docs/guide.md" | sort -u >"$tmp/linked"
(cd "$here/docs" && ls guide/*.png) | sort >"$tmp/committed"
diff "$tmp/linked" "$tmp/committed" >&2 || fail "docs/guide.md links and docs/guide/*.png differ"
while read -r f; do
  made="$pictures/$(basename "$f")"
  if ! file -b "$made" | grep -q '^PNG image data'; then
    fail "not made again: $f"
  elif [ "$(file -b "$made" | cut -d, -f2)" != "$(file -b "$here/docs/$f" | cut -d, -f2)" ]; then
    # Pixels and fonts may differ from machine to machine; the size of an area should not.
    echo "note: $f is now$(file -b "$made" | cut -d, -f2), committed$(file -b "$here/docs/$f" | cut -d, -f2)"
  fi
done <"$tmp/committed"
ok "guide pictures"

if [ "$failures" -gt 0 ]; then
  echo "install: $failures check(s) failed" >&2
  exit 1
fi
echo "install: every check passed"
