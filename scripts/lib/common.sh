# What the scripts share; sourced, not run.

CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# Nor is the build folder hashed into objects with debug information: a hit then carries
# the folder of the clone that compiled it, which only a debugger's source look-up sees.
CCACHE_NOHASHDIR=true
export CCACHE_BASEDIR CCACHE_NOHASHDIR

# Installs those of the given Debian packages that are missing (through sudo when not
# root). A new machine's package lists may be empty, so they are read first.
install_missing() {
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' ||
            missing+=("$p")
    done
    ((${#missing[@]})) || return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # Another run's install may hold dpkg's lock for a while: wait for it.
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -o DPkg::Lock::Timeout=600 -y -qq --no-install-recommends "${missing[@]}"
}

# What building the program itself needs, for the development set-up and the package alike;
# ccache keeps its objects in the user's cache, for every clone: paths below the clone are
# hashed relative to it.
build_packages=(
    build-essential cmake ninja-build pkg-config ccache
    qt6-base-dev qt6-svg-dev
)

# Starts an Xvfb of the given screen size (e.g. 1024x640x24) on a free display, since
# other X servers may run here, and sets DISPLAY_NAME. Needs $work (a scratch folder) and
# adds the server to the array pids.
start_xvfb() {
    exec 3<>"$work/displayfd"
    : >"$work/displayfd"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    local _
    for _ in $(seq 50); do [ -s "$work/displayfd" ] && break; sleep 0.1; done
    DISPLAY_NAME=":$(head -n1 "$work/displayfd")"
}

# An Xvfb as above with the openbox window manager, exported as DISPLAY. openbox counts as
# ready once it has run its start-up command: a window shown before that can stay unmapped.
start_x_session() {
    start_xvfb "$1"
    export DISPLAY="$DISPLAY_NAME"
    openbox --sm-disable --startup "touch '$work/openbox-started'" >/dev/null 2>&1 &
    pids+=($!)
    local _
    for _ in $(seq 100); do [ -e "$work/openbox-started" ] && return 0; sleep 0.1; done
    echo "openbox did not start on $DISPLAY" >&2
    return 1
}

# Runs a command with today fixed at the given time ("2026-12-20 10:00:00"), through
# libfaketime; the program stays this shell's own child.
with_today() {
    local today="$1"
    shift
    LD_PRELOAD="/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null ||
        gcc -print-multiarch)/faketime/libfaketime.so.1" FAKETIME="@$today" "$@"
}

# Stores a screenshot as a small PNG and says its size.
save_png() {
    mkdir -p "$(dirname "$2")"
    convert "$1" -strip -define png:compression-level=9 "$2"
    echo "$2: $(identify -format '%w x %h' "$2")"
}

# The window whose _NET_WM_NAME is $1, from the window manager's client list. WM_NAME
# would not do: it is garbled where the Japanese locale is not installed.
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

# Waits for that window, 10 s or the given tenths of a second; prints its id.
wait_for_window() {
    local id _
    for _ in $(seq "${2:-100}"); do
        if id="$(window_named "$1")"; then echo "$id"; return 0; fi
        sleep 0.1
    done
    echo "no window \"$1\"" >&2
    return 1
}

# Fills the set-up window, once it is shown, with 山田 花子 born on 18 April 1990 and leaves
# the focus in the day field; prints the window's id.
fill_setup_window() {
    local setup
    setup="$(wait_for_window "バイオリズム [初期設定]")"
    xdotool windowactivate --sync "$setup"
    # xdotool cannot type Japanese into Qt: the name goes through the clipboard. xclip
    # stays to serve it: not on this function's output, which a caller may be waiting for.
    printf '%s' "山田 花子" | xclip -selection clipboard >/dev/null
    xdotool key ctrl+v Tab type 1990
    xdotool key Tab type 4
    xdotool key Tab type 18
    echo "$setup"
}

# Ends the processes in pids and removes $work; for trap ... EXIT.
cleanup_session() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
