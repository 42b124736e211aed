#!/usr/bin/env bash
# Builds the Windows program, its tests, zip and installer (scripts/windows/build.sh), runs
# the tests under Wine, in a scratch Wine prefix and HOME, through ctest with Wine as the
# cross-compiling emulator, and then the program as a user meets it (scripts/windows/e2e.sh).
# With arguments, only ctest runs, with them.
#   scripts/windows/test.sh [ctest arguments]
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"
# shellcheck source=scripts/windows/common.sh
source "$here/scripts/windows/common.sh"
in_debian13 "$@"

install_missing "${windows_test_packages[@]}"
"$here/scripts/windows/build.sh"

work="$(mktemp -d)"
pids=()
trap 'stop_wine_prefix; cleanup_session' EXIT
start_wine_prefix

# The offscreen platform of Qt on Windows reads fonts from one folder only: the Japanese
# Gothic that the Linux tests draw with.
mkdir -p "$work/fonts"
ln -s /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc \
    /usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc "$work/fonts/"
export QT_QPA_FONTDIR="$work/fonts"

# The tests find Qt's and MinGW's DLLs and Qt's plugins where they were built.
# The Qt the build used: Qt6_DIR is its lib/cmake/Qt6.
qt_prefix="$(sed -n 's/^Qt6_DIR:[A-Z]*=//p' "$here/build/windows/CMakeCache.txt")"
qt_prefix="${qt_prefix%/lib/cmake/Qt6}"
runtime=()
for dll in libstdc++-6.dll libwinpthread-1.dll; do
    runtime+=("Z:$(dirname "$(realpath "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)")")")
done
export WINEPATH="Z:$qt_prefix/bin;${runtime[0]};${runtime[1]}"
export QT_PLUGIN_PATH="Z:$qt_prefix/plugins"

# A small drive for the full-disk cases (tests/SmallDisk.h): a 64 KiB tmpfs as S: of the
# prefix. Mounting needs root; without it those cases say so and are skipped.
if [ "$(id -u)" = 0 ] && mkdir -p "$work/small-drive" &&
    mount -t tmpfs -o size=64k tmpfs "$work/small-drive"; then
    trap 'stop_wine_prefix; umount -l "$work/small-drive"; cleanup_session' EXIT
    ln -s "$work/small-drive" "$WINEPREFIX/dosdevices/s:"
    export BIORHYTHM_SMALL_DRIVE=S:
fi

start=$SECONDS
ctest --test-dir "$here/build/windows" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" \
    --timeout 300 "$@"
echo "Tests under Wine in $((SECONDS - start)) s"
if (($# == 0)); then
    stop_wine_prefix
    start=$SECONDS
    "$here/scripts/windows/e2e.sh"
    echo "The program under Xvfb, openbox and Wine in $((SECONDS - start)) s"
fi
