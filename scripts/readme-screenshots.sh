#!/usr/bin/env bash
# Takes the README's screenshots from the real program under Xvfb and openbox, on a fixed
# day: the three windows with their frames, the chart's tooltip, menu and critical day, and
# the help window:
#   scripts/readme-screenshots.sh [FOLDER]      (default: docs/screenshots)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"
out="${1:-$here/docs/screenshots}"
"$here/scripts/setup.sh" default >/dev/null

work="$(mktemp -d)"
pids=()
trap cleanup_session EXIT

start_x_session 1024x640x24

# The window with the frame openbox gives it, once drawn.
shoot() {
    wait_settled 20 "$1"
    import -frame -window "$1" "$work/shot.png"
    save_png "$work/shot.png" "$out/$2"
}

printf '[Born]\n0=1985/04/02\n1=1990/04/18\n\n[Name]\n0=鈴木 一郎\n1=山田 花子\n' >"$work/HTL2DB.conf"
LC_ALL=C.UTF-8 with_today "2026-12-20 10:00:00" \
    "$here/build/default/biorhythm" --settings "$work/HTL2DB.conf" &
pids+=($!)

setup="$(fill_setup_window)"
shoot "$setup" setup-window.png
xdotool key Return

chart="$(wait_for_window "バイオリズム for Hartlume Ver.2.0")"
shoot "$chart" chart-window.png

# The client area on the screen: tooltip and menu are windows of their own, inside it.
left="$(xwininfo -id "$chart" | sed -n 's/.*Absolute upper-left X: *//p')"
top="$(xwininfo -id "$chart" | sed -n 's/.*Absolute upper-left Y: *//p')"
width="$(xwininfo -id "$chart" | sed -n 's/.*Width: *//p')"
height="$(xwininfo -id "$chart" | sed -n 's/.*Height: *//p')"
# The window's area, and EXTRA pixels below it:  shoot_area FILE [EXTRA]
shoot_area() {
    wait_settled 20 "$chart"
    import -window root -crop "${width}x$((height + ${2:-0}))+${left}+${top}" +repage "$work/shot.png"
    save_png "$work/shot.png" "$out/$1"
}
# A day's tooltip, the pointer on day line 24 (15.425 pixels a day; the picture box
# begins 56 pixels below the client area's top).
# The popup a command opens, once drawn:  popup_after COMMAND...
popup_after() {
    local before popup
    before="$(popups)"
    "$@"
    popup="$(wait_until 10 "a popup after $*" new_popup "$before")" && wait_settled 10 "$popup" &&
        echo "$popup"
}
tip="$(popup_after xdotool mousemove $((left + 370)) $((top + 56 + 20)) \
    mousemove $((left + 371)) $((top + 56 + 21)))"
shoot_area chart-tooltip.png
# The menu, opened near the top of the chart, runs on below the window.
menu="$(popup_after xdotool mousemove $((left + 200)) $((top + 56 + 10)) click 3)"
shoot_area chart-menu.png 40
xdotool key Escape
wait_until 10 "the menu to close" unmapped "$menu"
wait_until 10 "the tooltip to close" unmapped "$tip"
xdotool mousemove $((left + 300)) $((top + 230))
# Ctrl+Right twice: the second critical day after today, 23 December, when two cycles meet;
# each moves the cursor and its readout.
for _ in 1 2; do
    wait_settled 20 "$chart"
    cp "$work/settled.ppm" "$work/before-key.ppm"
    xdotool key ctrl+Right
    wait_settled 20 "$chart" "$work/before-key.ppm"
done
shoot_area chart-critical-day.png

# From the picture box, "ジャンプ" is the last in the focus order; the day field comes first.
xdotool key Tab Tab Tab Tab Tab Tab Tab space
jump="$(wait_for_window "ジャンプ")"
xdotool key 2 8 Tab 1 2 Tab 2 0 2 6
shoot "$jump" jump-dialog.png

# The help window, F1 in the chart window once the jump dialog has gone.
xdotool key Escape
wait_until 10 "the jump dialog to close" window_gone "ジャンプ"
activate "$chart"
xdotool key F1
help="$(wait_for_window "バイオリズムのヘルプ")"
shoot "$help" help-window.png
