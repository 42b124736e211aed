#!/usr/bin/env bash
# Installs what the build, the program and its tests need on Debian 12 or 13, then
# configures and builds. Quick when everything is already there.
#   scripts/setup.sh [preset]      (preset: default or sanitize; default: default)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
preset="${1:-default}"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"

packages=(
    "${build_packages[@]}"
    qt6-qpa-plugins
    fonts-noto-cjk
    # Qt's own texts in Japanese, which the program loads; the platform themes of GNOME and
    # Xfce (gtk3), of the desktop portal and qt6ct's, under which the tests run the windows.
    qt6-translations-l10n qt6-gtk-platformtheme qt6-xdgdesktopportal-platformtheme qt6ct
    libbenchmark-dev
    util-linux
    poppler-utils  # pdftoppm: the print test reads the printed page
    strace         # the register test sees which folders a first write syncs
    python3
    python3-icalendar  # an iCalendar reader of its own for the written calendar files
    desktop-file-utils appstream man-db
    lintian dpkg-dev file  # the package test: scripts/package.sh's build, lintian's report
    # The desktop test: a private X server, a window manager, X input, the screen's
    # pixels, the clipboard and a fixed date.
    xvfb openbox xdotool x11-utils imagemagick xclip libfaketime
    # ... and what a screen reader hears of it: a session bus and the AT-SPI bus.
    dbus-daemon at-spi2-core
    # The desktop benchmark's own X client: map and paint events, XTest input.
    libxcb1-dev libxcb-damage0-dev libxcb-xtest0-dev
)

# KDE Plasma 6's platform theme for Qt 6, which Debian has from 13 on (12's is Qt 5's).
# shellcheck disable=SC1091
if (. /etc/os-release && [ "$ID" = debian ] && [ "${VERSION_ID:-0}" -ge 13 ]); then
    packages+=(plasma-integration)
fi
# ical.js's test runs it under Node.js and installs it with npm; a machine may have a Node.js
# of its own.
if ! command -v node >/dev/null; then
    packages+=(nodejs npm)
fi

install_missing "${packages[@]}"

cd "$here"
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
