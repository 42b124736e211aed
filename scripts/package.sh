#!/usr/bin/env bash
# Builds the Debian package of the program, a Release build without tests or benchmarks:
#   scripts/package.sh [FOLDER]     (default: build/package; prints the path of the .deb)
# Installs what the build and dpkg-shlibdeps need first, like scripts/setup.sh. Two runs
# from the same commit give the same .deb.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"

install_missing "${build_packages[@]}" dpkg-dev file

cd "$here"
build="$(realpath -m "${1:-build/package}")"
# Every file of the package carries the time of the last commit, not of the build.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    if SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null)"; then
        export SOURCE_DATE_EPOCH
    else
        unset SOURCE_DATE_EPOCH
        echo "package.sh: not a git checkout; the package carries the build's time" >&2
    fi
fi
# Debian's build flags with all its hardening: stack protector, fortify, relro and bindnow.
# Given on the command line, they replace what an earlier configure left in the cache.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake --preset package -B "$build" \
    -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f "$build"/*.deb
(cd "$build" && cpack -G DEB >cpack.log) || { cat "$build/cpack.log"; exit 1; }
deb="$(ls "$build"/*.deb)"
dpkg-deb --field "$deb" Package Version Architecture Section Maintainer Depends
echo "$deb"
