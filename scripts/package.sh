#!/usr/bin/env bash
# Builds the Debian package of the program, a Release build without tests or benchmarks:
#   scripts/package.sh        (prints the path of build/package/biorhythm_VERSION_ARCH.deb)
# Installs what the build and dpkg-shlibdeps need first, like scripts/setup.sh.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"

install_missing "${build_packages[@]}" dpkg-dev file

cd "$here"
cmake --preset package >/dev/null
cmake --build --preset package -j "$(nproc)"
rm -f build/package/*.deb
cpack --preset package >build/package/cpack.log || { cat build/package/cpack.log; exit 1; }
deb="$(ls build/package/*.deb)"
dpkg-deb --field "$deb" Package Version Architecture Section Maintainer Depends
echo "$here/$deb"
