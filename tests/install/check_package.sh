#!/usr/bin/env bash
# Builds the Debian package twice with scripts/package.sh, each time afresh in the same
# folder, and checks that the two are the same bytes, that their files carry the time of
# the last commit and that lintian finds the program built with Debian's hardening.
#   check_package.sh SOURCE_DIR FOLDER
set -uo pipefail
source_dir="$1"
folder="$2"
log="$folder.log"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

if ! epoch="$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null)"; then
    echo "not a git checkout: the package takes its time from the last commit"
    exit 77
fi

build_afresh() {
    rm -rf "$folder"
    if ! "$source_dir/scripts/package.sh" "$folder" >"$log" 2>&1; then
        cat "$log" >&2
        return 1
    fi
    tail -n1 "$log"
}
first="$(build_afresh)" || { echo "FAIL: scripts/package.sh"; exit 1; }
cp "$first" "$folder.first.deb"
second="$(build_afresh)" || { echo "FAIL: scripts/package.sh, the second time"; exit 1; }

if ! cmp -s "$folder.first.deb" "$second"; then
    fail "two builds of the same commit differ"
    for deb in "$folder.first.deb" "$second"; do
        mkdir -p "$deb.files"
        dpkg-deb -R "$deb" "$deb.files"
    done
    diff -r "$folder.first.deb.files" "$second.files"
fi

# Every file and folder of the package carries the last commit's time.
stamp="$(TZ=UTC date -d "@$epoch" '+%F %T')"
if ! others="$(dpkg-deb --fsys-tarfile "$second" | TZ=UTC tar -tv --full-time |
                   grep -vF " $stamp ")"; then
    others=""
fi
[ -z "$others" ] || fail "files not stamped $stamp (the last commit):"$'\n'"$others"

# lintian names what the build's flags left out (hardening-no-relro, -no-fortify-functions,
# -no-bindnow ...).
report="$(lintian --tag-display-limit 0 -I -E --pedantic "$second" 2>/dev/null)"
hardening="$(grep -E ' hardening-' <<<"$report")"
[ -z "$hardening" ] || fail "lintian: $hardening"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "$second: the same bytes twice, stamped $stamp, hardened"
