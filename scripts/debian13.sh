#!/usr/bin/env bash
# Runs a command of this clone in a Debian 13 (trixie) root, as root:
#   scripts/debian13.sh scripts/test.sh          the whole Linux test suite on Qt 6.8
#   scripts/debian13.sh                          a shell there
# The root is made once from Debian's archive with debootstrap into the user's cache
# (outside the clone) and reused after; the system's own apt configuration is not touched.
# The clone appears in the root at its own path, with build/debian13 of the clone as its
# build/, so that builds against the two Qts never share a folder. Every run has a mount
# namespace of its own: its mounts vanish with it, and runs side by side do not meet.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"
if [ "$(id -u)" -ne 0 ]; then exec sudo "$0" "$@"; fi

cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/biorhythm"
root="$cache_root/debian13-root"
mirror="${MIRROR:-http://deb.debian.org/debian}"

if [ "${1:-}" = --in-namespace ]; then
    shift
    # Private mounts: the clone at its own path, its build folder for this root, and the
    # kernel's file systems. /run and /tmp are the root's own (tests that fill a small disk
    # mount tmpfs there), mounted first so that a clone below /tmp is not hidden under them.
    mount -t tmpfs -o mode=1777 tmpfs "$root/tmp"
    mount -t tmpfs -o mode=755 tmpfs "$root/run"
    mkdir -p "$root$here" "$here/build/debian13"
    mount --rbind /dev "$root/dev"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --bind "$here" "$root$here"
    mount --bind "$here/build/debian13" "$root$here/build"
    # A worktree's history lies outside it.
    gitdir="$(git -C "$here" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)"
    if [ -n "$gitdir" ] && [ "${gitdir#"$here"/}" = "$gitdir" ]; then
        mkdir -p "$root$gitdir"
        mount --bind "$gitdir" "$root$gitdir"
    fi
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # From outside: the proxies, the certificate authorities Node.js is told of (so that npm
    # inside reaches its registry as it does outside) and the parallelism asked for.
    outside=()
    for name in http_proxy https_proxy no_proxy HTTP_PROXY HTTPS_PROXY NO_PROXY \
        CMAKE_BUILD_PARALLEL_LEVEL CTEST_PARALLEL_LEVEL; do
        if [ -n "${!name:-}" ]; then outside+=("$name=${!name}"); fi
    done
    if [ -r "${NODE_EXTRA_CA_CERTS:-}" ]; then
        cp "$NODE_EXTRA_CA_CERTS" "$root/etc/ssl/outside-ca.pem"
        outside+=(NODE_EXTRA_CA_CERTS=/etc/ssl/outside-ca.pem)
    fi
    cd /
    ((${#@})) || set -- bash -l
    exec chroot "$root" /usr/bin/env -i \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        HOME=/root LANG=C.UTF-8 TERM="${TERM:-dumb}" ${CI:+CI="$CI"} "${outside[@]}" \
        bash -c 'cd "$1" && shift && exec "$@"' bash "$here" "$@"
fi

# Made once: a minimal Debian 13 with what the scripts themselves use; the rest is
# installed by the scripts run inside, as on any Debian machine. Under a lock, so that
# runs started together make it once.
mkdir -p "$cache_root"
exec 9>"$cache_root/debian13-root.lock"
flock 9
if [ ! -e "$root/.complete" ]; then
    install_missing debootstrap
    rm -rf "$root" "$root.partial"
    echo "debootstrap trixie into $root"
    debootstrap --variant=minbase --include=ca-certificates,git,sudo \
        trixie "$root.partial" "$mirror" >"$cache_root/debian13-debootstrap.log" 2>&1 ||
        { tail -n 20 "$cache_root/debian13-debootstrap.log" >&2; exit 1; }
    # Security fixes as a Debian 13 machine has them.
    cat >"$root.partial/etc/apt/sources.list" <<EOF
deb $mirror trixie main
deb $mirror trixie-updates main
deb ${mirror%/debian}/debian-security trixie-security main
EOF
    touch "$root.partial/.complete"
    mv "$root.partial" "$root"
fi
exec 9>&-

exec unshare --mount --propagation private "$0" --in-namespace "$@"
