#!/usr/bin/env bash
# The Windows program as a user meets it, under Xvfb, openbox and Wine (whose windows are X
# windows with _NET_WM_NAME), driven with X input as the Linux desktop test drives it: the
# installer's pages, its silent install, the set-up window, a pasted Japanese name registered
# into %APPDATA%, Enter to the chart, the chart's menu, a jump and a refused one, the end, the
# windows again in dark mode, the command line of the installed program, and the silent
# uninstall; then the install for the current user alone and its uninstaller's pages, and the
# zip's program with its people in HTL2DB.ini beside it. Screenshots of each window go to
# build/windows/e2e/.
#   scripts/windows/e2e.sh
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# shellcheck source=scripts/lib/common.sh
source "$here/scripts/lib/common.sh"
# shellcheck source=scripts/windows/common.sh
source "$here/scripts/windows/common.sh"
in_debian13 "$@"

install_missing "${windows_test_packages[@]}"
# Wine reads the arguments it hands on (Japanese paths among them) in the locale's encoding.
export LC_ALL=C.UTF-8
# The installed program alone: none of the tests' Qt, DLLs or fonts.
unset WINEPATH QT_PLUGIN_PATH QT_QPA_FONTDIR QT_QPA_PLATFORM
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
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

fail() {
    echo "FAIL: $1" >&2
    import -window root "$shots/failed.png" 2>/dev/null || true
    exit 1
}
pass() { echo "PASS: $1 ($((SECONDS - step_start)) s)"; step_start=$SECONDS; }
shot() { import -window root "$work/shot.png" && save_png "$work/shot.png" "$shots/$1.png" >/dev/null; }
# A control's centre from its place in twips (15 to a pixel) in the window's client area,
# which is Wine's X window itself.
click_at() {
    xdotool mousemove --window "$1" $((($2 + $4 / 2) / 15)) $((($3 + $5 / 2) / 15)) click "${6:-1}"
}
wait_gone() {
    local _
    for _ in $(seq 100); do window_named "$1" >/dev/null || return 0; sleep 0.1; done
    return 1
}
# The uninstaller runs on from a copy of itself: its work is done once the folder, the
# shortcut and its registration are gone. False after 30 s.
wait_uninstalled() {
    local _
    for _ in $(seq 100); do
        if [ ! -e "$installed" ] && [ ! -e "$shortcut" ] &&
            ! run reg query "$uninstall_key" >/dev/null 2>&1; then
            return 0
        fi
        sleep 0.3
    done
    return 1
}
# Waits for the process to end; its exit code.
wait_exit() {
    local _
    for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$1" 2>/dev/null && return 255
    wait "$1"
}

# The installed program's windows, started in the background as the Start menu starts it,
# with no arguments; the caller takes $! for wait_exit. Through start /wait, so that the exit
# status is the one Windows gives: wineserver kills a Unix process that takes over a second
# to go after its exit (a busy machine), and its own status is then lost.
printf '@start "" /wait "C:\\Program Files\\Biorhythm\\biorhythm.exe"\r\n@exit %%errorlevel%%\r\n' \
    >"$work/program.bat"
start_program() { (cd "$work" && exec "$here/scripts/windows/wine-run.sh" cmd /c program.bat); }

c_drive="$(realpath "$WINEPREFIX/drive_c")"
installed="$c_drive/Program Files/Biorhythm"
shortcut="$c_drive/ProgramData/Microsoft/Windows/Start Menu/Programs/バイオリズム.lnk"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\biorhythm'
# This user's roaming application data, %APPDATA%, as the Wine prefix has it.
appdata="$(run cmd /c echo '%APPDATA%' | tr -d '\r')"
appdata_unix="$(realpath "$(run winepath -u "$appdata" | tr -d '\r')")"
[ -d "$appdata_unix" ] || fail "no %APPDATA% folder: $appdata ($appdata_unix)"

# Wine's dialogs and the installer's Japanese pages ask for the Japanese Gothic of Windows by
# its names; here it is Debian's.
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"MS UI Gothic"="Noto Sans CJK JP"\r\n"MS Shell Dlg"="Noto Sans CJK JP"\r\n"ＭＳ Ｐゴシック"="Noto Sans CJK JP"\r\n' |
    iconv -f UTF-8 -t UTF-16 >"$work/fonts.reg"
run regedit /S "$(winpath "$work/fonts.reg")"
step_start=$SECONDS

# The installer as a user clicks through it: the folder page, then the last page, where the
# program is not started.
run "$setup_exe" >"$work/setup.log" 2>&1 &
installer=$!
pids+=("$installer")
page="$(wait_for_window "バイオリズム セットアップ ")" || fail "the installer showed no window"
sleep 1
shot installer-users-page
xdotool windowactivate --sync "$page" key Return # 次へ, for all users (Wine's user is an administrator)
sleep 1
shot installer-folder-page
xdotool windowactivate --sync "$page" key Return # インストール
for _ in $(seq 100); do [ -x "$installed/biorhythm.exe" ] && break; sleep 0.1; done
sleep 2
shot installer-last-page
xdotool windowactivate --sync "$page" key space Return # バイオリズム を実行 off, 完了
wait_gone "バイオリズム セットアップ " || fail "the installer's last page stayed open"
wait_exit "$installer" || fail "the installer ended with exit code $?"
[ -x "$installed/biorhythm.exe" ] || fail "the installer's pages put no biorhythm.exe into $installed"
window_named "バイオリズム [初期設定]" >/dev/null && fail "the last page started the program though unticked"
run "$installed/uninstall.exe" /S
wait_uninstalled || fail "the silent uninstall after the pages left $installed"
pass "the installer's pages, and a silent uninstall after them"

run "$setup_exe" /S
[ -x "$installed/biorhythm.exe" ] || fail "the silent install put no biorhythm.exe into $installed"
[ -e "$installed/translations/qtbase_ja.qm" ] || fail "the install has no Qt texts in Japanese"
[ -e "$shortcut" ] || fail "no Start-menu shortcut バイオリズム"
run reg query "$uninstall_key" /v UninstallString | grep -q 'uninstall.exe' ||
    fail "no uninstaller registered under $uninstall_key"
pass "the installer's silent install"

# Started from the installed folder with nothing else on the path; today fixed.
with_today "2026-12-20 10:00:00" start_program >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
setup="$(wait_for_window "バイオリズム [初期設定]" 300)" || fail "the set-up window did not appear"
sleep 1
shot setup-window
pass "the set-up window"

fill_setup_window >/dev/null
click_at "$setup" 900 1980 2415 375 # データベース登録/更新
message="$(wait_for_window "新規登録完了")" || fail "no message 新規登録完了 after registering"
shot registered-message
xdotool windowactivate --sync "$message" key Return
wait_gone "新規登録完了" || fail "the message stayed open"
conf="$appdata_unix/HTL2DB.ini"
[ -f "$conf" ] || fail "no HTL2DB.ini in %APPDATA% ($appdata); found: $(find "$c_drive/users" -name 'HTL2DB*')"
grep -qx '0=山田 花子' "$conf" && grep -qx '0=1990/04/18' "$conf" ||
    fail "the register holds no 山田 花子 born 1990/04/18: $(cat "$conf")"
grep -q $'\r' "$conf" && fail "the register's lines end with \\r\\n, unlike Linux's"
others="$(find "$c_drive/users" -name 'HTL2DB*' ! -path "$conf*")"
[ -z "$others" ] || fail "register files outside %APPDATA%: $others"
pass "a pasted Japanese name registered, in $appdata\\HTL2DB.ini"

# The stored person picked from the list (the fields fill when the name box is left), and
# Enter for 表示, the default button.
xdotool windowactivate --sync "$setup"
click_at "$setup" 720 120 3975 300 # お名前
xdotool key Down Tab Return
chart="$(wait_for_window "バイオリズム for Hartlume Ver.2.0")" || fail "Enter opened no chart window"
wait_gone "バイオリズム [初期設定]" || fail "the set-up window stayed open"
sleep 1
shot chart-window
import -window "$chart" "$work/light-chart.png"
pass "Enter to the chart window"

xdotool windowactivate --sync "$chart"
click_at "$chart" 0 840 9255 2415 3 # a right click on the chart
sleep 1
shot chart-menu
xdotool key Escape
sleep 0.5
pass "the chart's menu"

xdotool windowactivate --sync "$chart"
click_at "$chart" 3660 3360 975 315 # ジャンプ
jump="$(wait_for_window "ジャンプ")" || fail "no jump dialog"
sleep 0.5
shot jump-dialog
# The day field first: 32 is no day.
xdotool mousemove --window "$jump" $(((2640 + 337) / 15)) $(((180 + 135) / 15)) click 1
xdotool key ctrl+a type 32
click_at "$jump" 2820 1020 1335 315 # ジャンプ
refused="$(wait_for_window "入力ミス")" || fail "no message 入力ミス for the 32nd"
shot refused-message
xdotool windowactivate --sync "$refused" key Return
wait_gone "入力ミス" || fail "the message stayed open"
for field in "600 2000" "1620 3" "2640 1"; do
    set -- $field
    xdotool mousemove --window "$jump" $((($1 + 337) / 15)) $(((180 + 135) / 15)) click 1
    xdotool key ctrl+a type "$2"
done
click_at "$jump" 2820 1020 1335 315 # ジャンプ
wait_gone "ジャンプ" || fail "the jump dialog stayed open"
sleep 1
shot chart-after-jump
pass "a refused jump, then a jump to 1 March 2000"

xdotool windowactivate --sync "$chart"
click_at "$chart" 7800 3360 1395 315 # 終了
if wait_exit "$program"; then code=0; else code=$?; fi
[ "$code" = 0 ] || fail "the program did not end with 0 after 終了 ($code): $(cat "$work/program.log")"
pass "終了 ends the program"

# Dark mode, as Windows' Settings leave it in the registry. On Windows 10 Qt keeps its light
# Vista style; on Windows 11 it draws its Windows 11 style with a dark palette. Each window's
# screenshot (dark-*) is there to be looked at; the chart keeps its own colours, the same
# pixels as in the light run.
run reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
    /v AppsUseLightTheme /t REG_DWORD /d 0 /f >/dev/null
start_program >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
setup="$(wait_for_window "バイオリズム [初期設定]" 300)" || fail "no set-up window in Windows 10's dark mode"
sleep 1
shot dark-windows10-setup-window
xdotool windowactivate --sync "$setup" key alt+F4
wait_exit "$program" || fail "the set-up window did not close in Windows 10's dark mode"
run winecfg /v win11
with_today "2026-12-20 10:00:00" start_program >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
setup="$(wait_for_window "バイオリズム [初期設定]" 300)" || fail "the set-up window did not appear in dark mode"
sleep 1
shot dark-setup-window
xdotool windowactivate --sync "$setup" key F1
help="$(wait_for_window "バイオリズムのヘルプ")" || fail "F1 opened no help in dark mode"
sleep 1
shot dark-help-window
xdotool windowactivate --sync "$help" key Escape
wait_gone "バイオリズムのヘルプ" || fail "Esc left the help open"
xdotool windowactivate --sync "$setup"
click_at "$setup" 720 120 3975 300 # お名前
xdotool key Down Tab Return
chart="$(wait_for_window "バイオリズム for Hartlume Ver.2.0")" || fail "no chart window in dark mode"
sleep 1
shot dark-chart-window
import -window "$chart" "$work/dark-chart.png"
xdotool windowactivate --sync "$chart"
click_at "$chart" 0 840 9255 2415 3
sleep 1
shot dark-chart-menu
xdotool key Escape
click_at "$chart" 3660 3360 975 315 # ジャンプ
jump="$(wait_for_window "ジャンプ")" || fail "no jump dialog in dark mode"
sleep 0.5
shot dark-jump-dialog
click_at "$jump" 2820 1020 1335 315 # ジャンプ, with no date
refused="$(wait_for_window "入力ミス")" || fail "no message 入力ミス in dark mode"
shot dark-refused-message
xdotool windowactivate --sync "$refused" key Return
wait_gone "入力ミス" || fail "the message stayed open"
xdotool windowactivate --sync "$jump" key Escape
wait_gone "ジャンプ" || fail "Esc left the jump dialog open"
xdotool windowactivate --sync "$chart"
click_at "$chart" 0 840 9255 2415 3
sleep 1
xdotool key a # バージョン情報(A)
about="$(wait_for_window "バージョン情報")" || fail "no version information in dark mode"
sleep 1
shot dark-about-window
xdotool windowactivate --sync "$about" key Escape
wait_gone "バージョン情報" || fail "Esc left the version information open"
# The picture box: 617 x 161 pixels at (0, 56) of the window.
for run_name in light dark; do
    convert "$work/$run_name-chart.png" -crop 617x161+0+56 +repage "$work/$run_name-box.png"
done
compare -metric AE "$work/light-box.png" "$work/dark-box.png" null: 2>"$work/box-diff" ||
    fail "the chart is drawn otherwise in dark mode ($(cat "$work/box-diff") pixels differ)"
xdotool windowactivate --sync "$chart"
click_at "$chart" 7800 3360 1395 315 # 終了
if wait_exit "$program"; then code=0; else code=$?; fi
[ "$code" = 0 ] || fail "the program did not end with 0 in dark mode ($code)"
pass "dark mode on Windows 10 and 11: the windows' screenshots, the chart in its own colours"

# The installed program's command line, its output as a script reads it.
version="$(run "$installed/biorhythm.exe" --version | tr -d '\r')"
[[ "$version" == "biorhythm "[0-9]* ]] || fail "--version printed '$version'"
mkdir -p "$work/グラフ"
captions="$(run "$installed/biorhythm.exe" --render "$(winpath "$work/グラフ/山田.png")" \
    --name 山田 --born 1981-10-09 --date 1998-12-29)" || fail "--render into a Japanese path failed"
[ -s "$work/グラフ/山田.png" ] || fail "--render wrote no グラフ\\山田.png: $(ls "$work/グラフ")"
[[ "$captions" == "1998年12月10日～1月17日の 山田 さん"* ]] || fail "--render's captions: $captions"
run "$installed/biorhythm.exe" --render "$(winpath "$work/chart.svg")" --name 山田 \
    --born 1981-10-09 --date 1998-12-29 >/dev/null || fail "--render x.svg failed"
grep -q '<svg' "$work/chart.svg" || fail "--render x.svg wrote no SVG"
svg_out="$(run "$installed/biorhythm.exe" --render - --format svg --name x --born 1981-10-09 \
    2>/dev/null)" || fail "--render - --format svg failed"
[[ "$svg_out" == "<?xml"* ]] || fail "--render - --format svg wrote: ${svg_out:0:40}"
# --render draws with the fonts in Windows' own folder: none there in a fresh prefix, a
# Japanese Gothic once one is.
run "$installed/biorhythm.exe" --render "$(winpath "$work/bare.png")" --name x --born 1981-10-09 \
    --date 1998-12-29 >/dev/null
ln -s /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc "$c_drive/windows/Fonts/"
run "$installed/biorhythm.exe" --render "$(winpath "$work/drawn.png")" --name x --born 1981-10-09 \
    --date 1998-12-29 >/dev/null
cmp -s "$work/bare.png" "$work/drawn.png" && fail "--render drew the same without a font as with one"
cp "$work/drawn.png" "$shots/render-with-windows-fonts.png"
pass "--version, --render into グラフ\\山田.png, SVG to a file and to standard output, the fonts of Windows' folder"

# Typed at a command prompt in a console, where a Windows program of the windows has no
# output of its own (start hands it no standard handles): it attaches to the prompt's
# console, for a command and for a refusal.
printf '@start "" /wait "C:\\Program Files\\Biorhythm\\biorhythm.exe" %%*\r\n' >"$work/console.bat"
in_console() { (cd "$work" && script -qc "$wine64 cmd /c console.bat $1" /dev/null | tr -d '\r'); }
said="$(in_console --version)"
[[ "$said" == *"biorhythm 2."* ]] || fail "--version in a console printed: $said"
said="$(in_console --settings)"
[[ "$said" == *"biorhythm: unknown or incomplete argument: --settings"* ]] ||
    fail "--settings without its file in a console printed: $said"
pass "the command line in a console"

run "$installed/uninstall.exe" /S
# The checks below say what a slow uninstaller left.
wait_uninstalled || true
[ ! -e "$installed" ] || fail "the silent uninstall left $(ls "$installed" | head -n3 | tr '\n' ' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut stayed"
run reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstaller is still registered"
[ -e "$conf" ] || fail "the uninstall removed the user's register"
pass "the silent uninstall, the register kept"

# For the current user alone, as a user without an administrator's rights gets it: into
# %LOCALAPPDATA%\Programs, registered under HKCU, the shortcut in the user's Start menu.
all_users_installed="$installed"
localappdata="$(run cmd /c echo '%LOCALAPPDATA%' | tr -d '\r')"
installed="$(realpath "$(run winepath -u "$localappdata" | tr -d '\r')")/Programs/Biorhythm"
shortcut="$appdata_unix/Microsoft/Windows/Start Menu/Programs/バイオリズム.lnk"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\biorhythm'
run "$setup_exe" /S /CurrentUser
[ -x "$installed/biorhythm.exe" ] || fail "/S /CurrentUser put no biorhythm.exe into $installed"
[ ! -e "$all_users_installed" ] || fail "/S /CurrentUser installed into Program Files"
[ -e "$shortcut" ] || fail "no shortcut バイオリズム in the user's Start menu"
run reg query "$uninstall_key" /v InstallLocation | grep -q 'Programs\\Biorhythm' ||
    fail "no uninstaller registered under $uninstall_key"
run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\biorhythm' \
    >/dev/null 2>&1 && fail "the install for the current user is registered for all users"
pass "the silent install for the current user, in $localappdata\\Programs\\Biorhythm"

# Its uninstaller as a user clicks through it, from Apps & features: the confirmation page,
# whose button reads アンインストール in full-width letters.
run "$installed/uninstall.exe" >"$work/uninstall.log" 2>&1 &
pids+=("$!")
page="$(wait_for_window "バイオリズム アンインストール ")" || fail "the uninstaller showed no window"
sleep 1
shot uninstaller-page
xdotool windowactivate --sync "$page" key Return # アンインストール
wait_uninstalled || fail "the uninstaller's pages left $installed"
sleep 1
shot uninstaller-last-page
xdotool windowactivate --sync "$page" key Return # 閉じる
wait_gone "バイオリズム アンインストール " || fail "the uninstaller's last page stayed open"
pass "the uninstaller's pages for the current user's install"

# The zip's program on a stick: HTL2DB.ini beside biorhythm.exe holds its people, and the
# user's own file in %APPDATA% stays as it was.
zip_file="$(ls "$out"/biorhythm-*-windows-x64.zip | head -n1)"
unzip -q "$zip_file" -d "$work/stick"
portable="$(dirname "$(ls "$work"/stick/*/biorhythm.exe)")"
printf '[Born]\n0=1981/10/09\n\n[Name]\n0=持ち歩き\n' >"$portable/HTL2DB.ini"
before="$(sha256sum <"$conf")"
with_today "2026-12-20 10:00:00" "$here/scripts/windows/wine-run.sh" "$portable/biorhythm.exe" \
    >"$work/portable.log" 2>&1 &
program=$!
pids+=("$program")
# Its first start from a new folder may take Wine a while.
setup="$(wait_for_window "バイオリズム [初期設定]" || wait_for_window "バイオリズム [初期設定]" ||
    wait_for_window "バイオリズム [初期設定]")" ||
    fail "the zip's set-up window did not appear: $(cat "$work/portable.log")"
sleep 1
fill_setup_window >/dev/null
click_at "$setup" 900 1980 2415 375 # データベース登録/更新
message="$(wait_for_window "新規登録完了")" || fail "no message 新規登録完了 in the zip's program"
xdotool windowactivate --sync "$message" key Return
wait_gone "新規登録完了" || fail "the message stayed open"
grep -qx '0=持ち歩き' "$portable/HTL2DB.ini" && grep -qx '1=山田 花子' "$portable/HTL2DB.ini" ||
    fail "HTL2DB.ini beside the program holds: $(cat "$portable/HTL2DB.ini")"
[ "$(sha256sum <"$conf")" = "$before" ] || fail "the zip's program wrote %APPDATA%\\HTL2DB.ini"
xdotool windowactivate --sync "$setup" key alt+F4
wait_exit "$program" || fail "the zip's program did not end when its window closed"
pass "the zip's program keeps its people in HTL2DB.ini beside it"
echo "Screenshots in $shots"
