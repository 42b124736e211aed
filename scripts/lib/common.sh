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

# Asks the command again and again, a tenth of a second apart, until it succeeds, and once
# more when the seconds are up; where it never did, says what was awaited on standard error.
#   wait_until SECONDS WHAT COMMAND [ARGUMENTS...]
wait_until() {
    local seconds="$1" what="$2"
    local end=$((SECONDS + seconds))
    shift 2
    until "$@"; do
        if ((SECONDS >= end)); then
            "$@" && return 0
            echo "waited $seconds s in vain for $what" >&2
            return 1
        fi
        sleep 0.1
    done
}

# Starts an Xvfb of the given screen size (e.g. 1024x640x24) on a free display, since
# other X servers may run here, and sets DISPLAY_NAME. Needs $work (a scratch folder) and
# adds the server to the array pids.
start_xvfb() {
    exec 3<>"$work/displayfd"
    : >"$work/displayfd"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pids+=($!)
    # The server writes its display number once it takes connections.
    wait_until 20 "Xvfb to take connections" test -s "$work/displayfd" ||
        { cat "$work/xvfb.log" >&2; return 1; }
    DISPLAY_NAME=":$(head -n1 "$work/displayfd")"
}

# An Xvfb as above with the openbox window manager, exported as DISPLAY. openbox counts as
# ready once it has run its start-up command: a window shown before that can stay unmapped.
start_x_session() {
    start_xvfb "$1" || return 1
    export DISPLAY="$DISPLAY_NAME"
    openbox --sm-disable --startup "touch '$work/openbox-started'" >/dev/null 2>&1 &
    pids+=($!)
    wait_until 20 "openbox to manage $DISPLAY" test -e "$work/openbox-started"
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

# Waits for that window, 10 s or the given seconds; prints its id.
wait_for_window() {
    wait_until "${2:-10}" "a window \"$1\"" window_named "$1"
}

# Whether the window is gone from the window manager's list.
window_gone() { ! window_named "$1" >/dev/null; }

# Whether the window manager has given the window (an id) the focus.
is_active() {
    local active
    active="$(xprop -root _NET_ACTIVE_WINDOW | grep -o '0x[0-9a-f]*')" && ((active == $1))
}

# Asks the window manager to give the window the focus until it has: keys go to the active
# window. Bounded, unlike xdotool's --sync.
activate() {
    wait_until 10 "the window $1 to get the focus" activated "$1"
}
activated() { is_active "$1" || { xdotool windowactivate "$1" 2>/dev/null; false; }; }

# The window's picture as the screen shows it: PPM, quick to write and to compare.
# An id only: import given anything else waits for a click on the window to take.
grab() { [[ "$1" == 0x* ]] && import -silent -window "$1" "ppm:$2" 2>/dev/null; }

# Whether the window has been drawn and holds still: a picture of more than one colour,
# the same as at this function's last call (under wait_until, a moment before), and, where
# a picture is given, another than that one. Leaves the picture in $work/settled.ppm.
#   settled WINDOW [PICTURE]
settled() {
    [ -e "$work/settled.ppm" ] && mv -f "$work/settled.ppm" "$work/settled-before.ppm"
    grab "$1" "$work/settled.ppm" &&
        cmp -s "$work/settled.ppm" "$work/settled-before.ppm" &&
        (($(identify -format '%k' "$work/settled.ppm") > 1)) &&
        { [ -z "${2:-}" ] || ! cmp -s "$work/settled.ppm" "$2"; }
}

# Waits until the window is drawn and holds still, changed from the picture where one is
# given; any further condition is asked too. The picture is then in $work/settled.ppm.
#   wait_settled SECONDS WINDOW [PICTURE [COMMAND [ARGUMENTS...]]]
wait_settled() {
    local seconds="$1" window="$2" before="${3:-}"
    shift $(($# < 3 ? $# : 3))
    rm -f "$work/settled.ppm" "$work/settled-before.ppm"
    wait_until "$seconds" \
        "the window $window to be drawn${before:+ anew} and hold still${1:+ ($*)}" \
        settled_and "$window" "$before" "$@"
}
settled_and() {
    local window="$1" before="$2"
    shift 2
    settled "$window" "$before" && { (($# == 0)) || "$@"; }
}

# The override-redirect windows on the screen, larger than a pixel: menus, tooltips (Wine
# keeps 1 x 1 windows of its own mapped). Prints their ids.
popups() {
    local id
    for id in $(xwininfo -root -children | awk '/^ +0x/ && $0 !~ / 1x1\+/ {print $1}'); do
        [ "$(xwininfo -id "$id" 2>/dev/null |
            grep -c -e 'Map State: IsViewable' -e 'Override Redirect State: yes')" = 2 ] &&
            echo "$id"
    done
    return 0
}

# The first of the popups that are not among the given ids (a list the caller took before);
# false where there is none.
#   new_popup "$before"
new_popup() { popups | grep -vxF -e "${1:-none}" | grep -m1 .; }

# Whether the window is no longer on the screen.
unmapped() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# Fills the set-up window, once it is shown, with 山田 花子 born on 18 April 1990 and leaves
# the focus in the day field; prints the window's id.
fill_setup_window() {
    local setup
    setup="$(wait_for_window "バイオリズム [初期設定]")" && activate "$setup" || return 1
    # xdotool cannot type Japanese into Qt: the name goes through the clipboard. xclip
    # stays to serve it: not on this function's output, which a caller may be waiting for.
    printf '%s' "山田 花子" | xclip -selection clipboard >/dev/null
    wait_until 10 "xclip to offer the name" clipboard_holds "山田 花子" || return 1
    xdotool key ctrl+v Tab type 1990
    xdotool key Tab type 4
    xdotool key Tab type 18
    echo "$setup"
}

clipboard_holds() { [ "$(xclip -selection clipboard -o 2>/dev/null)" = "$1" ]; }

# Ends the processes in pids and removes $work; for trap ... EXIT.
cleanup_session() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
