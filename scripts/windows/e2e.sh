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
    # The last picture a wait took, of the window it waited for.
    [ -e "$work/settled.ppm" ] && convert "$work/settled.ppm" "$shots/failed-window.png"
    exit 1
}
pass() { echo "PASS: $1 ($((SECONDS - step_start)) s)"; step_start=$SECONDS; }
shot() { import -window root "$work/shot.png" && save_png "$work/shot.png" "$shots/$1.png" >/dev/null; }
# A control's centre from its place in twips (15 to a pixel) in the window's client area,
# which is Wine's X window itself.
click_at() {
    xdotool mousemove --window "$1" $((($2 + $4 / 2) / 15)) $((($3 + $5 / 2) / 15)) click "${6:-1}"
}
wait_gone() { wait_until 10 "the window \"$1\" to close" window_gone "$1"; }
# Keys to the window, once it has the focus.
keys_to() {
    local window="$1"
    shift
    activate "$window" && xdotool key "$@"
}
# Whether the window's picture left by `settled` shows, at X Y, a blue (a selection, the
# installer's last page): blue well above red.
bluish_at() {
    local red blue
    read -r red blue < <(convert "$work/settled.ppm" \
        -format "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.b)]\n" info:)
    ((blue - red > 20))
}
# An installer's page takes a key once its default button, the middle one at the bottom
# right, is drawn enabled: its text dark, where a disabled one's is grey.
default_button_enabled() {
    (($(convert "$work/settled.ppm" -crop 80x24+382+430 +repage -colorspace gray \
        -threshold 35% -negate -format '%[fx:round(mean*w*h)]' info:) > 0))
}
page_ready() { default_button_enabled && { (($# == 0)) || bluish_at "$@"; }; }
# Waits until the installer's window shows a page other than the one before, drawn with its
# default button enabled and, given a point, a blue there; keeps its picture for the next.
#   wait_page SECONDS WINDOW [X Y]
wait_page() {
    local seconds="$1" window="$2"
    shift 2
    [ -e "$work/page.ppm" ] || : >"$work/page.ppm"
    wait_settled "$seconds" "$window" "$work/page.ppm" page_ready "$@" &&
        cp "$work/settled.ppm" "$work/page.ppm"
}
# Opens the window's context menu with a right click at the place given in twips (as
# click_at); prints the menu's id once it is drawn.
open_menu() {
    local before menu
    before="$(popups)"
    click_at "$@" 3
    menu="$(wait_until 10 "a menu to open" new_popup "$before")" &&
        wait_settled 10 "$menu" && echo "$menu"
}
close_menu() {
    xdotool key Escape
    wait_until 10 "the menu to close" unmapped "$1"
}
# The uninstaller runs on from a copy of itself: its work is done once the folder, the
# shortcut and its registration are gone. False after 30 s.
uninstalled() {
    [ ! -e "$installed" ] && [ ! -e "$shortcut" ] && ! run reg query "$uninstall_key" >/dev/null 2>&1
}
wait_uninstalled() { wait_until 30 "the uninstaller to remove $installed" uninstalled; }
# Waits for the process to end; its exit code.
wait_exit() {
    wait_until 20 "the process $1 to end" not_running "$1" || return 255
    wait "$1"
}
not_running() { ! kill -0 "$1" 2>/dev/null; }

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
wait_page 20 "$page" || fail "the installer's first page was not drawn ready"
shot installer-users-page
keys_to "$page" Return # 次へ, for all users (Wine's user is an administrator)
# The folder page: the folder's name selected in its field.
wait_page 20 "$page" 60 288 || fail "次へ led to no folder page"
shot installer-folder-page
keys_to "$page" Return # インストール
# The last page: the picture down its left side.
wait_page 60 "$page" 20 200 || fail "the installer did not reach its last page"
shot installer-last-page
keys_to "$page" space Return # バイオリズム を実行 off, 完了
wait_gone "バイオリズム セットアップ " || fail "the installer's last page stayed open"
wait_exit "$installer" || fail "the installer ended with exit code $?"
[ -x "$installed/biorhythm.exe" ] || fail "the installer's pages put no biorhythm.exe into $installed"
tasks="$(run tasklist)"
[[ "$tasks" == *tasklist.exe* ]] || fail "tasklist listed no processes: $tasks"
grep -qi 'biorhythm\.exe' <<<"$tasks" && fail "the last page started the program though unticked"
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
setup="$(wait_for_window "バイオリズム [初期設定]" 30)" || fail "the set-up window did not appear"
wait_settled 20 "$setup" || fail "the set-up window was not drawn"
shot setup-window
pass "the set-up window"

fill_setup_window >/dev/null || fail "the set-up window could not be filled"
click_at "$setup" 900 1980 2415 375 # データベース登録/更新
message="$(wait_for_window "新規登録完了")" || fail "no message 新規登録完了 after registering"
wait_settled 20 "$message" || fail "the message 新規登録完了 was not drawn"
shot registered-message
keys_to "$message" Return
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
activate "$setup" || fail "the set-up window did not get the focus back"
click_at "$setup" 720 120 3975 300 # お名前
xdotool key Down Tab Return
chart="$(wait_for_window "バイオリズム for Hartlume Ver.2.0")" || fail "Enter opened no chart window"
wait_gone "バイオリズム [初期設定]" || fail "the set-up window stayed open"
wait_settled 20 "$chart" || fail "the chart window was not drawn"
cp "$work/settled.ppm" "$work/light-chart.ppm"
shot chart-window
pass "Enter to the chart window"

activate "$chart" || fail "the chart window did not get the focus"
menu="$(open_menu "$chart" 0 840 9255 2415)" || fail "a right click on the chart opened no menu"
shot chart-menu
close_menu "$menu" || fail "Esc left the chart's menu open"
pass "the chart's menu"

activate "$chart" || fail "the chart window did not get the focus back"
click_at "$chart" 3660 3360 975 315 # ジャンプ
jump="$(wait_for_window "ジャンプ")" || fail "no jump dialog"
wait_settled 20 "$jump" || fail "the jump dialog was not drawn"
shot jump-dialog
# The day field first: 32 is no day.
xdotool mousemove --window "$jump" $(((2640 + 337) / 15)) $(((180 + 135) / 15)) click 1
xdotool key ctrl+a type 32
click_at "$jump" 2820 1020 1335 315 # ジャンプ
refused="$(wait_for_window "入力ミス")" || fail "no message 入力ミス for the 32nd"
wait_settled 20 "$refused" || fail "the message 入力ミス was not drawn"
shot refused-message
keys_to "$refused" Return
wait_gone "入力ミス" || fail "the message stayed open"
activate "$jump" || fail "the jump dialog did not get the focus back"
for field in "600 2000" "1620 3" "2640 1"; do
    set -- $field
    xdotool mousemove --window "$jump" $((($1 + 337) / 15)) $(((180 + 135) / 15)) click 1
    xdotool key ctrl+a type "$2"
done
click_at "$jump" 2820 1020 1335 315 # ジャンプ
wait_gone "ジャンプ" || fail "the jump dialog stayed open"
wait_settled 20 "$chart" "$work/light-chart.ppm" || fail "the chart stayed as it was after the jump"
shot chart-after-jump
pass "a refused jump, then a jump to 1 March 2000"

activate "$chart" || fail "the chart window did not get the focus back"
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
setup="$(wait_for_window "バイオリズム [初期設定]" 30)" || fail "no set-up window in Windows 10's dark mode"
wait_settled 20 "$setup" || fail "the set-up window was not drawn in Windows 10's dark mode"
shot dark-windows10-setup-window
keys_to "$setup" alt+F4
wait_exit "$program" || fail "the set-up window did not close in Windows 10's dark mode"
run winecfg /v win11
with_today "2026-12-20 10:00:00" start_program >"$work/program.log" 2>&1 &
program=$!
pids+=("$program")
setup="$(wait_for_window "バイオリズム [初期設定]" 30)" || fail "the set-up window did not appear in dark mode"
wait_settled 20 "$setup" || fail "the set-up window was not drawn in dark mode"
shot dark-setup-window
keys_to "$setup" F1
help="$(wait_for_window "バイオリズムのヘルプ")" || fail "F1 opened no help in dark mode"
wait_settled 20 "$help" || fail "the help was not drawn in dark mode"
shot dark-help-window
keys_to "$help" Escape
wait_gone "バイオリズムのヘルプ" || fail "Esc left the help open"
activate "$setup" || fail "the set-up window did not get the focus back in dark mode"
click_at "$setup" 720 120 3975 300 # お名前
xdotool key Down Tab Return
chart="$(wait_for_window "バイオリズム for Hartlume Ver.2.0")" || fail "no chart window in dark mode"
# The picture box, 617 x 161 pixels at (0, 56) of the window, as in the light run.
box() { convert "$1" -crop 617x161+0+56 +repage "$2"; }
box "$work/light-chart.ppm" "$work/light-box.ppm"
same_box() { box "$work/settled.ppm" "$work/dark-box.ppm" && cmp -s "$work/light-box.ppm" "$work/dark-box.ppm"; }
if ! wait_settled 20 "$chart" "" same_box; then
    compare -metric AE "$work/light-box.ppm" "$work/dark-box.ppm" null: 2>"$work/box-diff" || true
    fail "the chart is drawn otherwise in dark mode ($(cat "$work/box-diff") pixels differ)"
fi
shot dark-chart-window
activate "$chart" || fail "the chart window did not get the focus in dark mode"
menu="$(open_menu "$chart" 0 840 9255 2415)" || fail "a right click opened no menu in dark mode"
shot dark-chart-menu
close_menu "$menu" || fail "Esc left the menu open in dark mode"
click_at "$chart" 3660 3360 975 315 # ジャンプ
jump="$(wait_for_window "ジャンプ")" || fail "no jump dialog in dark mode"
wait_settled 20 "$jump" || fail "the jump dialog was not drawn in dark mode"
shot dark-jump-dialog
click_at "$jump" 2820 1020 1335 315 # ジャンプ, with no date
refused="$(wait_for_window "入力ミス")" || fail "no message 入力ミス in dark mode"
wait_settled 20 "$refused" || fail "the message 入力ミス was not drawn in dark mode"
shot dark-refused-message
keys_to "$refused" Return
wait_gone "入力ミス" || fail "the message stayed open"
keys_to "$jump" Escape
wait_gone "ジャンプ" || fail "Esc left the jump dialog open"
activate "$chart" || fail "the chart window did not get the focus back in dark mode"
open_menu "$chart" 0 840 9255 2415 >/dev/null || fail "a right click opened no menu in dark mode"
xdotool key a # バージョン情報(A)
about="$(wait_for_window "バージョン情報")" || fail "no version information in dark mode"
wait_settled 20 "$about" || fail "the version information was not drawn in dark mode"
shot dark-about-window
keys_to "$about" Escape
wait_gone "バージョン情報" || fail "Esc left the version information open"
activate "$chart" || fail "the chart window did not get the focus back"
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
rm -f "$work/page.ppm"
wait_page 20 "$page" || fail "the uninstaller's page was not drawn ready"
shot uninstaller-page
keys_to "$page" Return # アンインストール
wait_uninstalled || fail "the uninstaller's pages left $installed"
# Done once 閉じる is enabled: while it works, the button is greyed out.
wait_page 20 "$page" || fail "the uninstaller's last page did not take its 閉じる"
shot uninstaller-last-page
keys_to "$page" Return # 閉じる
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
setup="$(wait_for_window "バイオリズム [初期設定]" 30)" ||
    fail "the zip's set-up window did not appear: $(cat "$work/portable.log")"
wait_settled 20 "$setup" || fail "the zip's set-up window was not drawn"
fill_setup_window >/dev/null || fail "the zip's set-up window could not be filled"
click_at "$setup" 900 1980 2415 375 # データベース登録/更新
message="$(wait_for_window "新規登録完了")" || fail "no message 新規登録完了 in the zip's program"
keys_to "$message" Return
wait_gone "新規登録完了" || fail "the message stayed open"
grep -qx '0=持ち歩き' "$portable/HTL2DB.ini" && grep -qx '1=山田 花子' "$portable/HTL2DB.ini" ||
    fail "HTL2DB.ini beside the program holds: $(cat "$portable/HTL2DB.ini")"
[ "$(sha256sum <"$conf")" = "$before" ] || fail "the zip's program wrote %APPDATA%\\HTL2DB.ini"
keys_to "$setup" alt+F4
wait_exit "$program" || fail "the zip's program did not end when its window closed"
pass "the zip's program keeps its people in HTL2DB.ini beside it"
echo "Screenshots in $shots"
