#!/usr/bin/env bash
# Takes the chart window's screenshot for the AppStream metadata from the real program
# under Xvfb and openbox, at twice the window's size, on a fixed day, without the frame:
#   scripts/screenshot.sh [OUTPUT]      (default: data/screenshots/chart.png)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"
output="${1:-$here/data/screenshots/chart.png}"

"$here/scripts/setup.sh" default >/dev/null

work="$(mktemp -d)"
pids=()
trap cleanup_session EXIT

start_x_session 1600x900x24

# The program as installed, wherever the build keeps it.
DESTDIR="$work/stage" cmake --install "$here/build/default" --prefix /usr >/dev/null
LC_ALL=C.UTF-8 QT_SCALE_FACTOR=2 with_today "2024-05-01 10:00:00" \
    "$work/stage/usr/bin/biorhythm" --settings "$work/HTL2DB.conf" &
pids+=($!)

fill_setup_window >/dev/null
xdotool key Return

chart="$(wait_for_window "バイオリズム for Hartlume Ver.2.0")"
wait_settled 20 "$chart"
# The client area only: openbox would draw its title bar at the unscaled size.
import -window "$chart" "$work/shot.png"
save_png "$work/shot.png" "$output"
