#!/usr/bin/env bash
# Cross-builds the program for 64-bit Windows and writes, in build/windows,
#   biorhythm-<version>-windows-x64.zip   the program in a folder of its own
#   biorhythm-<version>-setup.exe         its installer
# Qt for Windows (qtbase and qtsvg) is built once from Debian 13's source packages, with
# Debian's patches, by Debian 13's MinGW, with Debian 13's Qt as its host tools; on any
# other system the whole build runs in the Debian 13 root of scripts/debian13.sh, whose
# build/ is build/debian13 of the clone. The Qt build is cached outside the clone; a change
# of its version or options builds it anew.
#   scripts/windows/build.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"
# shellcheck source=scripts/windows/common.sh
source "$here/scripts/windows/common.sh"
in_debian13 "$@"

install_missing "${build_packages[@]}" "${windows_build_packages[@]}"

# The Qt whose host tools (moc, rcc, uic) build the Windows one: the two must be the same.
qt_debian_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
svg_debian_version="$(dpkg-query -W -f='${Version}' qt6-svg-dev)"
qt_version="${qt_debian_version%%+*}"

# Small: the program needs Core, Gui, Widgets, PrintSupport, Svg and Test. Debian's tarball
# lacks 3rdparty/wintab, so no tablet events; OpenGL is off in all three of its forms. Nor
# are the Direct2D platform (a tenth of the build; direct2d1_1 alone, as direct2d would
# take DirectWrite's fonts along) and the JPEG, GIF and ICO plugins built, which the program
# does not load.
qt_options=(
    -DCMAKE_BUILD_TYPE=Release -DQT_GENERATE_SBOM=OFF
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
    -DFEATURE_dbus=OFF -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_xml=OFF
    -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF
    -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_opengl_dynamic=OFF
    -DFEATURE_direct2d1_1=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF
)
qt_key="$(
    {
        echo "$qt_debian_version $svg_debian_version"
        printf '%s\n' "${qt_options[@]}"
        x86_64-w64-mingw32-g++-posix --version | head -n1
        cat "$here/cmake/mingw-w64-x86_64.cmake"
    } | sha256sum | cut -c1-12
)"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/biorhythm"
qt_prefix="$cache_root/qt-$qt_version-windows-x64-$qt_key"

# Fetches the source package $1 at version $2 into $work/src and unpacks it with Debian's
# patches applied; prints the folder. The package comes through a private apt state, with
# deb-src lines for the Debian suites the system's apt reads (trixie, trixie-updates and
# trixie-security): the system's apt configuration stays as it is.
fetch_source() {
    local apt=(apt-get -qq -o "Dir::Etc::SourceList=$work/apt/sources.list"
        -o Dir::Etc::SourceParts=/dev/null -o "Dir::State::Lists=$work/apt/lists"
        -o "Dir::Cache=$work/apt/cache" -o APT::Sandbox::User=root)
    if [ ! -e "$work/apt/sources.list" ]; then
        mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
        local label
        for label in Debian Debian-Security; do
            apt-get indextargets --format '$(REPO_URI) $(RELEASE)' 'Identifier: Packages' \
                "Label: $label"
        done | sort -u |
            sed 's|.*|deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] & main|' \
                >"$work/apt/sources.list"
        "${apt[@]}" update >&2
    fi
    mkdir -p "$work/src/$1"
    (cd "$work/src/$1" && "${apt[@]}" source --download-only "$1=$2" >&2)
    # apt has checked the files against the archive's signed index; dpkg-source, without
    # the keyring of Debian's uploaders, says it cannot check the .dsc's own signature.
    (cd "$work/src/$1" && dpkg-source -x ./*.dsc tree >&2)
    echo "$work/src/$1/tree"
}

build_qt() {
    local work qtbase qtsvg start=$SECONDS
    mkdir -p "$cache_root"
    work="$(mktemp -d "$cache_root/qt-build.XXXXXX")"
    # Debian's patches all apply, and are kept: its fixes of security and other faults hold
    # on Windows too; the rest concern other systems (Hurd, hppa, ARMv4, SuperH, X11, CUPS)
    # or Debian's packaging (no build path in the CMake files; the plugins' targets left out
    # unless asked for, which the windows preset asks).
    qtbase="$(fetch_source qt6-base "$qt_debian_version")"
    qtsvg="$(fetch_source qt6-svg "$svg_debian_version")"

    echo "Building Qt $qt_version for Windows into $qt_prefix"
    rm -rf "$qt_prefix"
    cmake -S "$qtbase" -B "$work/qtbase" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-w64-x86_64.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake" \
        "${qt_options[@]}" >"$work/qtbase-configure.log" ||
        { tail -n 40 "$work/qtbase-configure.log" >&2; return 1; }
    cmake --build "$work/qtbase" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
    cmake --install "$work/qtbase" >/dev/null
    echo "qtbase for Windows built in $((SECONDS - start)) s"
    # qtsvg over the Qt just installed, through the toolchain file it leaves.
    cmake -S "$qtsvg" -B "$work/qtsvg" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$qt_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" -DCMAKE_BUILD_TYPE=Release \
        -DQT_GENERATE_SBOM=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        >"$work/qtsvg-configure.log" ||
        { tail -n 40 "$work/qtsvg-configure.log" >&2; return 1; }
    cmake --build "$work/qtsvg" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
    cmake --install "$work/qtsvg" >/dev/null
    # Shipped with the program: Qt's licences.
    mkdir -p "$qt_prefix/LICENSES"
    cp -r "$qtbase/LICENSES/." "$qtsvg/LICENSES/." "$qt_prefix/LICENSES/"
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
