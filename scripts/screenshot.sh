#!/usr/bin/env bash
# Takes the chart window's screenshot for the AppStream metadata from the real program
# under Xvfb and openbox, at twice the window's size, on a fixed day, without the frame:
#   scripts/screenshot.sh [OUTPUT]      (default: data/screenshots/chart.png)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
output="${1:-$here/data/screenshots/chart.png}"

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
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 2>"$work/xvfb.log" &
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

# The program as installed, wherever the build keeps it.
DESTDIR="$work/stage" cmake --install "$here/build/default" --prefix /usr >/dev/null
LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 FAKETIME="@2024-05-01 10:00:00" \
    LANG=C.UTF-8 LC_ALL=C.UTF-8 QT_SCALE_FACTOR=2 \
    "$work/stage/usr/bin/biorhythm" --settings "$work/HTL2DB.conf" &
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
# The client area only: openbox would draw its title bar at the unscaled size.
import -window "$chart" "$work/shot.png"
mkdir -p "$(dirname "$output")"
convert "$work/shot.png" -strip -define png:compression-level=9 "$output"
echo "$output: $(identify -format '%w x %h' "$output")"
