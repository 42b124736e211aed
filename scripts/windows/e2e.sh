#!/usr/bin/env bash
# The Windows program as a user meets it, under Xvfb, openbox and Wine (whose windows are X
# windows with _NET_WM_NAME), driven with X input as the Linux desktop test drives it: the
# installer's silent install, the set-up window, a pasted Japanese name registered, Enter
# to the chart, a jump, the end, and the silent uninstall. Screenshots of each window go
# to build/windows/e2e/.
#   scripts/windows/e2e.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"
# shellcheck source=scripts/windows/common.sh
source "$here/scripts/windows/common.sh"

install_missing "${windows_test_packages[@]}" libfaketime
out="$here/build/windows"
setup_exe="$(ls "$out"/biorhythm-*-setup.exe 2>/dev/null | head -n1)"
[ -n "$setup_exe" ] || { "$here/scripts/windows/build.sh"; setup_exe="$(ls "$out"/biorhythm-*-setup.exe)"; }
shots="$out/e2e"
rm -rf "$shots"
mkdir -p "$shots"

work="$(mktemp -d)"
pids=()
trap 'stop_wine_prefix; cleanup_session' EXIT
start_x_session 1024x640x24
start_wine_prefix
run() { "$here/scripts/windows/wine-run.sh" "$@"; }

fail() {
    echo "FAIL: $1" >&2
    import -window root "$shots/failed.png" 2>/dev/null || true
    exit 1
}
pass() { echo "PASS: $1 ($((SECONDS - step_start)) s)"; step_start=$SECONDS; }
shot() { import -window root "$work/shot.png" && save_png "$work/shot.png" "$shots/$1.png" >/dev/null; }
# A control's centre from its place in twips (15 to a pixel) in the window's client area,
# which is Wine's X window itself.
click_at() { xdotool mousemove --window "$1" $((($2 + $4 / 2) / 15)) $((($3 + $5 / 2) / 15)) click 1; }
wait_gone() {
    local _
    for _ in $(seq 100); do window_named "$1" >/dev/null || return 0; sleep 0.1; done
    return 1
}

c_drive="$WINEPREFIX/drive_c"
installed="$c_drive/Program Files/Biorhythm"
shortcut="$c_drive/ProgramData/Microsoft/Windows/Start Menu/Programs/バイオリズム.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\biorhythm'
step_start=$SECONDS

run "$setup_exe" /S
[ -x "$installed/biorhythm.exe" ] || fail "the silent install put no biorhythm.exe into $installed"
[ -e "$shortcut" ] || fail "no Start-menu shortcut バイオリズム"
run reg query "$uninstall_key" /v UninstallString | grep -q 'uninstall.exe' ||
    fail "no uninstaller registered under $uninstall_key"
pass "the installer's silent install"

# Started from the installed folder with nothing else on the path; today fixed.
with_today "2026-12-20 10:00:00" "$here/scripts/windows/wine-run.sh" "$installed/biorhythm.exe" \
    >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
setup="$(wait_for_window "バイオリズム [初期設定]")" || fail "the set-up window did not appear"
sleep 1
shot setup-window
pass "the set-up window"

fill_setup_window >/dev/null
click_at "$setup" 900 1980 2415 375 # データベース登録/更新
message="$(wait_for_window "新規登録完了")" || fail "no message 新規登録完了 after registering"
shot registered-message
xdotool windowactivate --sync "$message" key Return
wait_gone "新規登録完了" || fail "the message stayed open"
conf="$(find "$c_drive/users" -name HTL2DB.conf | head -n1)"
[ -n "$conf" ] && grep -q '山田 花子' "$conf" && grep -q '1990/04/18' "$conf" ||
    fail "the register holds no 山田 花子 born 1990/04/18 (${conf:-no HTL2DB.conf})"
pass "a pasted Japanese name registered, in $(realpath --relative-to="$c_drive" "$conf")"

# The stored person picked from the list (the fields fill when the name box is left), and
# Enter for 表示, the default button.
xdotool windowactivate --sync "$setup"
click_at "$setup" 720 120 3975 300 # お名前
xdotool key Down Tab Return
chart="$(wait_for_window "バイオリズム for Hartlume Ver.2.0")" || fail "Enter opened no chart window"
wait_gone "バイオリズム [初期設定]" || fail "the set-up window stayed open"
sleep 1
shot chart-window
pass "Enter to the chart window"

xdotool windowactivate --sync "$chart"
click_at "$chart" 3660 3360 975 315 # ジャンプ
jump="$(wait_for_window "ジャンプ")" || fail "no jump dialog"
sleep 0.5
shot jump-dialog
for field in "600 2000" "1620 3" "2640 1"; do
    set -- $field
    xdotool mousemove --window "$jump" $((($1 + 337) / 15)) $(((180 + 135) / 15)) click 1
    xdotool key ctrl+a type "$2"
done
click_at "$jump" 2820 1020 1335 315 # ジャンプ
wait_gone "ジャンプ" || fail "the jump dialog stayed open"
sleep 1
shot chart-after-jump
pass "a jump to 1 March 2000"

xdotool windowactivate --sync "$chart"
click_at "$chart" 7800 3360 1395 315 # 終了
for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
kill -0 "$program" 2>/dev/null && fail "the program did not end with 終了"
wait "$program" || fail "the program ended with exit code $?: $(cat "$work/program.log")"
pass "終了 ends the program"

run "$installed/uninstall.exe" /S
# The uninstaller runs on from a copy of itself; its work is done once the folder is gone.
for _ in $(seq 300); do [ -e "$installed" ] || break; sleep 0.1; done
[ ! -e "$installed" ] || fail "the silent uninstall left $(ls "$installed" | head -n3 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut stayed"
run reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstaller is still registered"
[ -e "$conf" ] || fail "the uninstall removed the user's register"
pass "the silent uninstall, the register kept"
echo "Screenshots in $shots"
