#!/usr/bin/env bash
# Installs the build into a staging folder, laid out as the package lays it out, and
# checks what a desktop and man(1) read there.
#   check_install.sh BUILD_DIR STAGE APP_ID
set -uo pipefail
build="$1"
stage="$2"
id="$3"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$stage"
mkdir -p "$stage"
if ! DESTDIR="$stage" "${CMAKE:-cmake}" --install "$build" --prefix /usr >"$stage/install.log" 2>&1; then
    cat "$stage/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
usr="$stage/usr"
desktop="$usr/share/applications/$id.desktop"
metainfo="$usr/share/metainfo/$id.metainfo.xml"
manpage="$usr/share/man/man1/biorhythm.1.gz"
program="$usr/bin/biorhythm"
sizes=(16 22 32 48 64 128 256)

# Exactly the program and its desktop files: no test, benchmark or tool among them. (What
# each icon holds, its size included, tst_installedicons reads from the same tree.)
expected=(
    bin/biorhythm
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    share/man/man1/biorhythm.1.gz
    share/doc/biorhythm/copyright
    share/doc/biorhythm/changelog.gz
    "share/icons/hicolor/scalable/apps/$id.svg"
)
for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
if ! difference="$(diff <(printf '%s\n' "${expected[@]}" | sort) \
                        <(cd "$usr" && find . -type f -printf '%P\n' | sort))"; then
    fail "installed files (< expected, > installed):"$'\n'"$difference"
fi
[ -x "$program" ] || fail "$program is not executable"

# desktop-file-validate exits 0 on warnings too: a clean entry prints nothing.
if ! report="$(desktop-file-validate "$desktop" 2>&1)" || [ -n "$report" ]; then
    fail "desktop-file-validate: $report"
fi
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
# The desktop shows the program starting until its first window maps (Qt tells it then).
grep -qx "StartupNotify=true" "$desktop" || fail "the desktop entry asks for no startup notification"

# The metainfo file alone, and together with the desktop entry it launches.
appstreamcli validate --no-net "$metainfo" >"$stage/appstream.log" 2>&1 ||
    fail "appstreamcli validate: $(cat "$stage/appstream.log")"
appstreamcli validate-tree --no-net "$usr" >"$stage/appstream-tree.log" 2>&1 ||
    fail "appstreamcli validate-tree: $(cat "$stage/appstream-tree.log")"
# A software centre tells the user the program is in Japanese: its one language.
languages="$(sed -n '/<languages>/,/<\/languages>/p' "$metainfo" | grep -o '<lang[^>]*>[^<]*</lang>')"
[ "$languages" = "<lang>ja</lang>" ] || fail "the metainfo's languages are not Japanese alone: $languages"

# The manual page renders without a warning (no hyphenation, so options stay whole)...
rendered="$(MANWIDTH=80 MANROFFOPT=-rHY=0 man --warnings -l "$manpage" 2>"$stage/man.err")" ||
    fail "man -l failed"
[ -s "$stage/man.err" ] && fail "man -l warns: $(cat "$stage/man.err")"

# ...and documents what the program's own help names: every option and every exit status.
help="$("$program" --help)" || fail "biorhythm --help failed"
section() { sed -n "/^$1\$/,/^[A-Z]/p" <<<"$rendered"; }
options_section="$(section OPTIONS)"
for option in $(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u); do
    grep -qF -- "$option" <<<"$options_section" || fail "OPTIONS does not describe $option"
done
exit_section="$(section 'EXIT STATUS')"
for status in $(grep -i '^exit status' <<<"$help" | grep -o '\b[0-9]\b'); do
    grep -qE "^ +$status( |$)" <<<"$exit_section" || fail "EXIT STATUS does not describe $status"
done

# One version everywhere: the program's, the manual page's and the metainfo's release.
version="$("$program" --version)"
grep -qF "$version" <<<"$rendered" || fail "the manual page is not of '$version'"
grep -qF "<release version=\"${version#biorhythm }\"" "$metainfo" ||
    fail "the metainfo has no release of '$version'"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "installed tree in $stage: all checks passed"
