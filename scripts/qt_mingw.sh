#!/usr/bin/env bash
# Qt for 64-bit Windows, cross-built with mingw-w64 from Debian's source
# package of the host's Qt, once, into a cache outside the checkout:
#   ${FC_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fire-console}/qt-VERSION-mingw-KEY
# KEY is a short hash of the configure options and the toolchain, so a change
# of either builds a new Qt beside the old one. The install appears under its
# final name only when complete: an interrupted build is started again, never
# taken as done. Prints the prefix on the last line of stdout.
#   scripts/qt_mingw.sh          build if missing, print the prefix
#   scripts/qt_mingw.sh --path   print the prefix only (built or not)
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cache="${FC_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/fire-console}"
jobs="${FC_QT_JOBS:-$(nproc)}"

"$here/scripts/deps.sh" build-essential cmake ninja-build dpkg-dev qt6-base-dev qt6-base-dev-tools \
  g++-mingw-w64-x86-64-posix >&2

# Same version as the host's tools: moc, rcc and uic come from there.
version="$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)"
upstream="${version%%+*}"  # 6.4.2

# Only what the window needs. The wintab sources are stripped from Debian's
# package, hence no tablet events. Bundled third-party libraries throughout,
# so no DLL but Qt's own and mingw's runtime is needed beside the programs.
options=(
  -release -strip -shared
  -nomake examples -nomake tests
  -no-dbus -no-opengl -no-icu -no-feature-vulkan
  -no-feature-sql -no-feature-network -no-feature-printsupport
  -no-feature-concurrent -no-feature-xml -no-feature-tabletevent
  -no-feature-testlib_selfcover
  -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz
  -no-gif
)
toolchain="$here/cmake/mingw-w64-x86_64.cmake"
key="$(printf '%s\n' "$version" "${options[*]}" | cat - "$toolchain" | sha256sum | cut -c1-10)"
prefix="$cache/qt-$upstream-mingw-$key"

if [ "${1:-}" = "--path" ]; then echo "$prefix"; exit 0; fi
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

mkdir -p "$cache"
# One build at a time per key; a second caller waits and then finds it done.
exec 9>"$cache/.lock-$key"
flock 9
if [ -f "$prefix/.complete" ]; then echo "$prefix"; exit 0; fi

# The work folder survives an interrupted run, so the next one fetches and
# configures again only what did not finish (ninja picks up the rest).
work="$cache/work-$key"
rm -rf "$prefix" "$prefix.partial"
mkdir -p "$work"
start=$(date +%s)

src="$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)"
if [ -z "$src" ] || [ ! -f "$work/.unpacked" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  # The source package, through a sources list of our own: the machine's deb
  # entries turned into deb-src ones, in a temporary apt state, so the
  # machine's apt configuration and lists stay as they are.
  apt_dir="$work/apt"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/archives/partial"
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && sed -E 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -nE 's/^deb[[:space:]]/deb-src /p' /etc/apt/sources.list >"$apt_dir/sources.list"
  else
    : >"$apt_dir/sources.list"
  fi
  apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
    -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=root")
  echo "Fetching the source package qt6-base $version" >&2
  apt-get "${apt_opts[@]}" -qq update >&2
  (cd "$work" && apt-get "${apt_opts[@]}" -qq source "qt6-base=$version" >&2)
  src="$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)"
  [ -n "$src" ] && [ -x "$src/configure" ] || { echo "no Qt sources unpacked in $work" >&2; exit 1; }
  rm -rf "$apt_dir" "$work"/*.tar.* "$work"/*.dsc
  touch "$work/.unpacked"
fi

# Qt's own toolchain file loads ours by path, and the checkout that built
# it may be gone by the next use: keep a copy beside the install.
chain="$cache/toolchain-$key.cmake"
cp "$toolchain" "$chain.tmp" && mv "$chain.tmp" "$chain"
rm -rf "$work/stage"
mkdir -p "$work/bld" "$work/stage"
cd "$work/bld"
if [ ! -f build.ninja ]; then
  echo "Configuring Qt $upstream for mingw-w64 in $work/bld" >&2
  "$src/configure" -prefix "$prefix" "${options[@]}" \
  -xplatform win32-g++ -device-option CROSS_COMPILE=x86_64-w64-mingw32- -qt-host-path /usr \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$chain" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake >&2
fi
echo "Building Qt with $jobs jobs" >&2
cmake --build . --parallel "$jobs" >&2
DESTDIR="$work/stage" cmake --install . >&2
mv "$work/stage$prefix" "$prefix.partial"
# Licence texts go with the DLLs into the portable zip.
mkdir -p "$prefix.partial/share/licenses/qt"
cp -r "$src/LICENSES/." "$src/debian/copyright" "$prefix.partial/share/licenses/qt/"
echo "$version ${options[*]}" >"$prefix.partial/.complete"
mv "$prefix.partial" "$prefix"
cd "$cache"
rm -rf "$work"
echo "Qt for mingw-w64 built in $(($(date +%s) - start)) s: $prefix" >&2
echo "$prefix"
