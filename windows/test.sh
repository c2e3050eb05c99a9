#!/usr/bin/env bash
# Inside the root of windows/run.sh, after build.sh: the Windows build under
# Wine on Xvfb, in a PID namespace that ends Wine with the run.
#   windows/test.sh PROJECT_DIR
# 1. the calculation's and the window's tests, run by ctest through Wine;
# 2. the program from the portable zip, driven by real X key events: a date
#    and Enter, a rejection, Alt+P, the window closed with exit status 0;
#    screenshots in build/windows/screenshot-*.png;
# 3. the installer: silent install, the installed program computes a date,
#    silent uninstall leaves nothing of Vikorel behind;
# 4. start-up against the stock-widget window, interleaved, as ratios.
set -euo pipefail
project=$1
source "$project/tests/checks.sh"
isolate "$0" "$@"
out=$project/build/windows
version=$(sed -n 's/^project(Vikorel VERSION \([0-9.]*\).*/\1/p' "$project/CMakeLists.txt")
work=$(mktemp -d)
trap 'stop_everything; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" -m 700 "$XDG_RUNTIME_DIR"

Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$work/display" 2>/dev/null &
wait_for test -s "$work/display"
export DISPLAY=":$(head -1 "$work/display")"
echo "Wine $(wine --version): a new prefix"
wine wineboot --init >/dev/null 2>&1
wineserver --wait
# One server and one set of Wine's services for the whole run, started here:
# started by the first test, they would hold ctest's output pipe open.
wineserver --persistent=600
wine wineboot >/dev/null 2>&1

echo "== the calculation's and the window's tests, through Wine"
# The offscreen platform draws text with FreeType from this folder.
QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu ctest --test-dir "$out/build" --output-on-failure ||
    report fail "ctest under Wine"

program_pid=
window=
start_program() { # the .exe
    wine "$1" 2>>"$work/program.log" &
    program_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vikorel$' | head -1)
    [ -n "$window" ] && timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
}
# Closes the window as a window manager's close button does and waits for
# the program's exit status, in $exit_status.
close_program() {
    python3 - "$window" <<'PYTHON'
import sys
from Xlib import X, display, protocol
screen = display.Display()
window = screen.create_resource_object("window", int(sys.argv[1]))
message = protocol.event.ClientMessage(
    window=window, client_type=screen.intern_atom("WM_PROTOCOLS"),
    data=(32, [screen.intern_atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
window.send_event(message, event_mask=X.NoEventMask)
screen.flush()
PYTHON
    exit_status=0
    wait "$program_pid" || exit_status=$?
}
expect_text() { # name, expected, actual
    if [ "$3" = "$2" ]; then report pass "$1"; else report fail "$1: expected '$2', got '$3'"; fi
}
keys() { # xdotool words: type:TEXT or a key
    local key
    for key in "$@"; do
        case $key in
            type:*) xdotool type --delay 20 "${key#type:}" ;;
            *) xdotool key --delay 20 "$key" ;;
        esac
    done
}
tabs() { for _ in $(seq "$1"); do xdotool key Tab; done; }

echo "== the program from the portable zip"
unzip -q "$out/vikorel-$version-windows.zip" -d "$work/portable"
exe=$work/portable/Vikorel/vikorel.exe
start_program "$exe"
if [ -n "$window" ]; then report pass "the window opens"; else report fail "the window opens"; fi
# From the day field: 3 Tabs reach the result field, 5 the info box.
keys type:15 Tab type:3 Tab type:2026 Return
tabs 1
expect_text "15.3.2026 and Enter: the weekday" "nedeľa" "$(copy_focused_control)"
import -window "$window" "$out/screenshot-weekday.png"
keys shift+Tab shift+Tab shift+Tab ctrl+a type:30 Tab ctrl+a type:2 Tab ctrl+a type:2001 Return
tabs 3
expect_text "30.2.2001 and Enter: the rejection in the info box" \
    "Nie je to priestupný rok, február má 28 dní." "$(copy_focused_control)"
import -window "$window" "$out/screenshot-rejection.png"
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a type:24 Tab ctrl+a type:12 \
    Tab ctrl+a type:2003 alt+p
tabs 1
expect_text "24.12.2003 and Alt+P: the weekday" "streda" "$(copy_focused_control)"
close_program
expect_text "the window closed: exit status 0" 0 "$exit_status"

echo "== the installer"
wine "$out/vikorel-$version-setup.exe" /S
installed="$WINEPREFIX/drive_c/Program Files/Vikorel"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vikorel'
ls "$installed" | sed 's/^/  installed: /'
[ -f "$installed/vikorel.exe" ] && report pass "installed into Program Files" ||
    report fail "installed into Program Files"
[ -f "$start_menu/Vikorel.lnk" ] && report pass "a Start-menu entry" || report fail "a Start-menu entry"
if wine reg query "$uninstall_key" /reg:64 >"$work/reg" 2>/dev/null; then
    tr -d '\r' <"$work/reg" | sed -n 's/^ *\(DisplayName\|DisplayVersion\|UninstallString\)/  \1/p'
    report pass "registered in Add/Remove Programs"
else
    report fail "registered in Add/Remove Programs"
fi
start_program "$installed/vikorel.exe"
keys type:15 Tab type:3 Tab type:2026 Return
tabs 1
expect_text "the installed program: 15.3.2026 is nedeľa" "nedeľa" "$(copy_focused_control)"
close_program
expect_text "the installed program closes with exit status 0" 0 "$exit_status"

# The uninstaller runs a copy of itself from the temporary folder and
# returns at once; that copy removes the folder, then the registry entry.
wine "$installed/uninstall.exe" /S
uninstalled() { [ ! -e "$installed" ] && ! wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1; }
wait_for uninstalled || true # what is left is reported below
left=$( (find "$WINEPREFIX/drive_c/Program Files" "$WINEPREFIX/drive_c/ProgramData" \
    "$WINEPREFIX/drive_c/users" -iname '*vikorel*'
    grep -il vikorel "$WINEPREFIX"/*.reg) 2>/dev/null || true)
if [ -z "$left" ]; then
    report pass "silent uninstall leaves nothing of Vikorel in Program Files, the Start menu or the registry"
else
    report fail "silent uninstall left: $left"
    grep -i -B2 vikorel "$WINEPREFIX"/*.reg | head -20 || true
fi

echo "== start-up under Wine, against the stock-widget window"
g++ -std=c++20 -O2 "$project/bench/StartupBench.cpp" -o "$work/startup_bench" \
    $(pkg-config --cflags --libs xcb xcb-damage)
for program in vikorel stock_window; do
    printf '#!/bin/sh\nexec wine %s\n' "$out/build/$program.exe" \
        >"$work/$program"
    chmod +x "$work/$program"
done
"$work/startup_bench" "${VIKOREL_STARTUP_RUNS:-20}" 0 "$work/vikorel" "$work/stock_window" ||
    report fail "start-up benchmark"

summary
