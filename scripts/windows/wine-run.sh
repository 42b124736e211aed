#!/bin/sh
# Runs a Windows program under Wine: ctest's emulator for the tests built for Windows, and
# the scripts' runner. The prefix is the caller's (scripts/windows/test.sh makes a scratch
# one), never the user's own.
#   WINEPREFIX=... scripts/windows/wine-run.sh program.exe [arguments]
set -eu
: "${WINEPREFIX:?WINEPREFIX must name a scratch Wine prefix}"
# Wine hands a Windows program no QT_ variable of its own environment: WINEQT_X arrives as
# QT_X. The offscreen platform and the tests' other settings travel that way.
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$name=\"\$$name\""
done
# Qt's messages, QTest's output among them, go to the debugger unless told otherwise.
export WINEQT_FORCE_STDERR_LOGGING=1
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
exec /usr/lib/wine/wine64 "$@"
