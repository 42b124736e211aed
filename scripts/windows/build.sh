#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows and writes, in build/windows,
#   biorhythm-<version>-windows-x64.zip   the program in a folder of its own
#   biorhythm-<version>-setup.exe         its installer
# Qt for Windows is built once, from Debian's source package of the system's own Qt, into
# a cache outside the clone; a change of its version or options builds it anew.
#   scripts/windows/build.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"
# shellcheck source=scripts/windows/common.sh
source "$here/scripts/windows/common.sh"

install_missing "${build_packages[@]}" "${windows_build_packages[@]}"

# The Qt whose host tools (moc, rcc, uic) build the Windows one: the two must be the same.
qt_debian_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
qt_version="${qt_debian_version%%+*}"

# Small: the program needs Core, Gui, Widgets, PrintSupport and Test. Debian's tarball
# lacks 3rdparty/wintab, so no tablet events; OpenGL is off in all three of its forms. Nor
# are the Direct2D platform (a tenth of the build; direct2d1_1 alone, as direct2d would
# take DirectWrite's fonts along) and the JPEG, GIF and ICO plugins built, which the program
# does not load.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_opengl_dynamic=OFF
    -DFEATURE_direct2d1_1=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
)
qt_key="$(
    {
        echo "$qt_debian_version"
        printf '%s\n' "${qt_options[@]}"
        x86_64-w64-mingw32-g++-posix --version | head -n1
        cat "$here/cmake/mingw-w64-x86_64.cmake"
    } | sha256sum | cut -c1-12
)"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/biorhythm"
qt_prefix="$cache_root/qt-$qt_version-windows-x64-$qt_key"

build_qt() {
    local work
    mkdir -p "$cache_root"
    work="$(mktemp -d "$cache_root/qt-build.XXXXXX")"
    # The source package through a private apt state, with deb-src lines for the system's
    # own Debian mirror: the system's apt configuration stays as it is.
    local mirror codename
    codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
    mirror="$(apt-get indextargets --format '$(REPO_URI)' "Codename: $codename" \
        'Label: Debian' 'Identifier: Packages' | head -n1)"
    [ -n "$mirror" ] || { echo "no Debian $codename mirror in apt's sources" >&2; return 1; }
    mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $codename main" \
        >"$work/apt/sources.list"
    local apt=(apt-get -qq -o "Dir::Etc::SourceList=$work/apt/sources.list"
        -o Dir::Etc::SourceParts=/dev/null -o "Dir::State::Lists=$work/apt/lists"
        -o "Dir::Cache=$work/apt/cache" -o APT::Sandbox::User=root)
    "${apt[@]}" update
    (cd "$work/src" && "${apt[@]}" source --download-only "qt6-base=$qt_debian_version")
    tar -xf "$work"/src/qt6-base_*.orig.tar.xz -C "$work/src"

    echo "Building Qt $qt_version for Windows into $qt_prefix"
    rm -rf "$qt_prefix"
    local start=$SECONDS
    cmake -S "$work/src/qtbase-everywhere-src-$qt_version" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
        "${qt_options[@]}" >"$work/configure.log" ||
        { tail -n 40 "$work/configure.log" >&2; return 1; }
    cmake --build "$work/build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
    cmake --install "$work/build" >/dev/null
    # Shipped with the program: Qt's licences.
    cp -r "$work/src/qtbase-everywhere-src-$qt_version/LICENSES" "$qt_prefix/"
    echo "Qt for Windows built in $((SECONDS - start)) s: $(du -sh "$qt_prefix" | cut -f1)"
    # Only a whole build counts as the cache.
    touch "$qt_prefix/.complete"
    rm -rf "$work"
}

[ -e "$qt_prefix/.complete" ] || build_qt

# The host's icon tool draws the exe's icon (the package preset builds it alone).
cmake --preset package >/dev/null
cmake --build --preset package --target biorhythm_render_icon
export BIORHYTHM_WINDOWS_QT="$qt_prefix"
# A build against another Qt (other options) keeps that one's folders in its cache.
cache="$here/build/windows/CMakeCache.txt"
if [ -e "$cache" ] && ! grep -qxF "Qt6_DIR:PATH=$qt_prefix/lib/cmake/Qt6" "$cache"; then
    rm -rf "$here/build/windows"
fi
start=$SECONDS
cmake --preset windows \
    -DBIORHYTHM_HOST_RENDER_ICON="$here/build/package/data/icons/biorhythm_render_icon" >/dev/null
cmake --build --preset windows -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
echo "Program and tests built for Windows in $((SECONDS - start)) s"

out="$here/build/windows"
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$out/CMakeCache.txt")"
name="biorhythm-$version-windows-x64"
stage="$out/stage/$name"
rm -rf "$out/stage"
cmake --install "$out" --prefix "$stage" >/dev/null
# Debian's MinGW runtime and the Qt build keep their symbols: a third of the size.
find "$stage" \( -name '*.dll' -o -name '*.exe' \) -exec x86_64-w64-mingw32-strip --strip-unneeded {} +

zip_file="$out/$name.zip"
rm -f "$zip_file"
(cd "$out/stage" && zip -qr9 "$zip_file" "$name")

# The uninstaller removes exactly the files and folders installed, deepest first.
(
    cd "$stage"
    find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|    Delete "$INSTDIR\\&"|' >"$out/installer-files.nsh"
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|    RMDir "$INSTDIR\\&"|' >"$out/installer-dirs.nsh"
)
setup_file="$out/biorhythm-$version-setup.exe"
makensis -V2 -INPUTCHARSET UTF8 \
    -DOUTFILE="$setup_file" -DBUNDLE="$stage" \
    -DFILES="$out/installer-files.nsh" -DDIRS="$out/installer-dirs.nsh" \
    -DSIZE_KB="$(du -sk "$stage" | cut -f1)" \
    "$out/installer.nsi"

for f in "$zip_file" "$setup_file"; do echo "$f: $(du -h "$f" | cut -f1)"; done
