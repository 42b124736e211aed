#!/usr/bin/env bash
# Takes the README's two screenshots of the chart window from the real program under Xvfb
# and openbox, on a fixed day: the tooltip of a day over the chart, and the chart's menu.
#   scripts/readme-screenshots.sh [FOLDER]      (default: docs/screenshots)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-$here/docs/screenshots}"

tools=(xvfb openbox xdotool xclip x11-utils imagemagick libfaketime)
missing=()
for p in "${tools[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
    sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
"$here/scripts/setup.sh" default >/dev/null

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# Other X servers may run here: let Xvfb pick a free display.
exec 3<> "$work/displayfd"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 50); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/displayfd")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

# The window whose _NET_WM_NAME is $1, from the window manager's client list.
window_named() {
    local id
    for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
        if xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -qF "\"$1\""; then
            echo "$id"
            return 0
        fi
    done
    return 1
}
wait_for_window() {
    local id
    for _ in $(seq 100); do
        if id="$(window_named "$1")"; then echo "$id"; return 0; fi
        sleep 0.1
    done
    echo "no window \"$1\"" >&2
    return 1
}

LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 FAKETIME="@2024-05-15 10:00:00" \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 \
    "$here/build/default/biorhythm" --settings "$work/HTL2DB.conf" &
pids+=($!)

setup="$(wait_for_window "バイオリズム [初期設定]")"
xdotool windowactivate --sync "$setup"
# xdotool cannot type Japanese into Qt: the name goes through the clipboard.
printf '%s' "山田 花子" | xclip -selection clipboard
xdotool key ctrl+v Tab type 1990
xdotool key Tab type 4
xdotool key Tab type 18
xdotool key Return

chart="$(wait_for_window "バイオリズム for Hartlume Ver.2.0")"
sleep 1
# The client area on the screen: tooltip and menu are windows of their own, inside it.
left="$(xwininfo -id "$chart" | sed -n 's/.*Absolute upper-left X: *//p')"
top="$(xwininfo -id "$chart" | sed -n 's/.*Absolute upper-left Y: *//p')"
width="$(xwininfo -id "$chart" | sed -n 's/.*Width: *//p')"
height="$(xwininfo -id "$chart" | sed -n 's/.*Height: *//p')"
area="${width}x${height}+${left}+${top}"
# The picture box begins 56 pixels below the client area's top.
shoot() {
    import -window root -crop "$area" +repage "$work/shot.png"
    mkdir -p "$folder"
    convert "$work/shot.png" -strip -define png:compression-level=9 "$folder/$1"
    echo "$folder/$1: $(identify -format '%w x %h' "$folder/$1")"
}

# The tooltip of 19 May, the pointer on its day line (15.425 pixels a day).
xdotool mousemove $((left + 370)) $((top + 56 + 20))
sleep 0.2
xdotool mousemove $((left + 371)) $((top + 56 + 21))
sleep 1.5
shoot chart-tooltip.png

xdotool mousemove $((left + 200)) $((top + 56 + 40)) click 3
sleep 0.8
shoot chart-menu.png
xdotool key Escape
