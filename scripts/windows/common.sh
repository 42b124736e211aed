# What the Windows scripts share; sourced, not run.

# Windows is built and tested in Debian 13, whose Qt gives the host tools of the Qt built for
# Windows: elsewhere the script runs itself again, with its arguments, in the Debian 13 root of
# scripts/debian13.sh (where build/ is build/debian13 of the clone), with the parallelism
# asked for.
in_debian13() {
    [ "$(. /etc/os-release && echo "$VERSION_CODENAME")" = trixie ] && return 0
    exec "$here/scripts/debian13.sh" env \
        ${CMAKE_BUILD_PARALLEL_LEVEL:+CMAKE_BUILD_PARALLEL_LEVEL="$CMAKE_BUILD_PARALLEL_LEVEL"} \
        ${CTEST_PARALLEL_LEVEL:+CTEST_PARALLEL_LEVEL="$CTEST_PARALLEL_LEVEL"} \
        "$(realpath "$0")" "$@"
}

# The cross compiler, the installer's compiler, the icon's and the zip's tools.
windows_build_packages=(
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
    nsis imagemagick zip xz-utils
    dpkg-dev  # dpkg-source, which unpacks Qt's source packages with Debian's patches
    qt6-translations-l10n  # Qt's own texts in Japanese, carried beside the program
)

# Running the Windows program and its tests: Wine, and for the desktop run a private X
# server, a window manager, X input and the screen's pixels.
windows_test_packages=(
    wine64 xvfb openbox xdotool x11-utils imagemagick xclip fonts-noto-cjk unzip
    libfaketime  # Wine and the programs it starts on a test's fixed day
)

wine64=/usr/lib/wine/wine64

# A Wine prefix of its own in $work, made and started, kept running (wineserver -p) so
# that each program does not start Wine anew; WINEPREFIX and HOME are exported.
start_wine_prefix() {
    export WINEPREFIX="$work/wine-prefix" HOME="$work/home"
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEDEBUG=-all
    mkdir -p "$HOME" "$WINEPREFIX"
    /usr/lib/wine/wineserver -p
    "$wine64" wineboot --init >"$work/wineboot.log" 2>&1
}

stop_wine_prefix() {
    [ -n "${WINEPREFIX:-}" ] && /usr/lib/wine/wineserver -k 2>/dev/null || true
}
