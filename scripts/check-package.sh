#!/usr/bin/env bash
# Installs the Debian package into a clean Debian root and starts the program there:
#   scripts/check-package.sh [bookworm|trixie] [DEB]
# (run on demand; needs root for debootstrap and chroot). bookworm, Debian 12, is the
# default and takes the package scripts/package.sh builds on this machine; trixie, Debian
# 13, the one it builds in the Debian 13 root of scripts/debian13.sh. DEB installs that
# package instead: the Debian 12 one into Debian 13, say.
# apt-get resolves the package's Depends in the fresh root, so a missing one shows as a
# program that does not start. The X server runs outside the root; the program reaches
# it through the abstract socket, which the chroot shares. Passes when the set-up window
# is shown; its screenshot is left in build/check-package/RELEASE/setup-window.png.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"
if [ "$(id -u)" -ne 0 ]; then exec sudo "$0" "$@"; fi

release="${1:-bookworm}"
case "$release" in
bookworm | trixie) ;;
*)
    echo "usage: $0 [bookworm|trixie] [DEB]" >&2
    exit 2
    ;;
esac
mirror="${MIRROR:-http://deb.debian.org/debian}"
work="$here/build/check-package/$release"
base="$work/base"
root="$work/root"
title="バイオリズム [初期設定]"

install_missing debootstrap xvfb x11-utils imagemagick

if [ -n "${2:-}" ]; then
    deb="$(realpath "$2")"
elif [ "$release" = trixie ]; then
    # The root's build/ is this clone's build/debian13.
    built="$("$here/scripts/debian13.sh" scripts/package.sh | tail -n1)"
    deb="$here/build/debian13/${built#"$here/build/"}"
else
    deb="$("$here/scripts/package.sh" | tail -n1)"
fi
[ -f "$deb" ] || { echo "no package at $deb" >&2; exit 1; }
mkdir -p "$work"

# A minimal Debian with its updates and security fixes, made once and copied afresh for
# every run.
if [ ! -e "$base/.complete" ]; then
    rm -rf "$base" "$base.partial"
    echo "debootstrap $release into $base"
    debootstrap --variant=minbase "$release" "$base.partial" "$mirror" >"$work/debootstrap.log" 2>&1 ||
        { tail -n 20 "$work/debootstrap.log"; exit 1; }
    cat >"$base.partial/etc/apt/sources.list" <<EOF
deb $mirror $release main
deb $mirror $release-updates main
deb ${mirror%/debian}/debian-security $release-security main
EOF
    touch "$base.partial/.complete"
    mv "$base.partial" "$base"
fi

pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    mountpoint -q "$root/proc" && umount "$root/proc"
    return 0
}
trap cleanup EXIT

mountpoint -q "$root/proc" && umount "$root/proc"
rm -rf "$root"
cp -a "$base" "$root"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

echo "apt-get install $deb into a clean $release root"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; exit 1; }
in_root dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Version}\n' \
    biorhythm libqt6widgets6 fonts-noto-cjk fonts-ipafont-gothic 2>/dev/null | sed -n 's/^ii  */  /p'
echo "  $(in_root dpkg-query -W -f='${db:Status-Abbrev}\n' | grep -c '^ii') packages in the root"

# Without a display: --render draws on Qt's offscreen platform.
in_root biorhythm --render /tmp/chart.png --name "" --born 1981-10-09 --date 2024-05-01 >/dev/null ||
    { echo "FAIL: biorhythm --render in the clean root"; exit 1; }
[ -s "$root/tmp/chart.png" ] || { echo "FAIL: --render wrote no picture"; exit 1; }
echo "PASS: the installed program renders a chart without a display"

start_xvfb 800x600x24
display="$DISPLAY_NAME"

mkdir -p "$root/tmp/runtime" && chmod 700 "$root/tmp/runtime"
in_root env DISPLAY="$display" XDG_RUNTIME_DIR=/tmp/runtime \
    biorhythm --settings /tmp/HTL2DB.conf >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")

# The top-level windows of the display whose _NET_WM_NAME is the set-up window's title.
shown() {
    local id
    for id in $(xwininfo -display "$display" -root -children 2>/dev/null | grep -o '^ *0x[0-9a-f]*'); do
        xprop -display "$display" -id "$id" _NET_WM_NAME 2>/dev/null | grep -qF "= \"$title\"" &&
            echo "$id" && return 0
    done
    return 1
}
for _ in $(seq 300); do
    if window="$(shown)"; then
        DISPLAY="$display" wait_settled 10 "$window" || true
        import -display "$display" -window root "$work/setup-window.png"
        echo "PASS: the installed program shows \"$title\" on $display" \
             "(screenshot: $work/setup-window.png)"
        exit 0
    fi
    if ! kill -0 "$program" 2>/dev/null; then break; fi
    sleep 0.1
done
echo "FAIL: no window \"$title\" within 30 seconds; the program said:"
cat "$work/program.log"
exit 1
