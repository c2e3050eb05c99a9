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
# 4. start-up against the stock-widget window, interleaved, as ratios;
# 5. what Windows shows outside the window: the icon and the version, read
#    from the .exe, and the download's size;
# 6. a screen reader's view through UI Automation (windows/UiaClient.cpp);
# 7. Windows 11's own style, light and dark, at 100 % and 150 %: the window's
#    size, and the contrast of its texts measured on the screenshots' pixels.
set -euo pipefail
project=$1
source "$project/tests/checks.sh"
isolate "$0" "$@"
out=$project/build/windows
version=$(sed -n 's/^project(Vikorel VERSION \([0-9.]*\).*/\1/p' "$project/CMakeLists.txt")
work=$(mktemp -d)
trap 'stop_everything; rm -rf "$work"' EXIT
trap 'exit 130' INT TERM

# No .NET, no browser engine, and no menu entries on the Linux desktop
# (winemenubuilder, whose own records would outlive the uninstall).
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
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
    # A window that Wine destroys while xdotool looks at it makes the search
    # fail; it is simply searched again.
    window=
    for _ in 1 2 3; do
        window=$(timeout 30 xdotool search --sync --onlyvisible --name '^Vikorel$' 2>/dev/null |
            head -1) || true
        [ -n "$window" ] && break
    done
    [ -n "$window" ] && timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
}
# Closes the window as a window manager's close button does and waits for
# the program's exit status, in $exit_status.
close_program() {
    if [ -z "$window" ]; then # it never showed: reported already
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
        exit_status=none
        return
    fi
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

echo "== what Windows shows outside the window"
# The icon group MAINICON with every picture of windows/vikorel.ico, and the
# version resource with the project's version.
if wrestool -x -t 14 -n MAINICON "$exe" >"$work/mainicon.ico" 2>/dev/null && [ -s "$work/mainicon.ico" ]; then
    icotool -l "$work/mainicon.ico" 2>/dev/null | sed 's/^/  /'
    expect_text "MAINICON holds every size of vikorel.ico" \
        "$(icotool -l "$project/windows/vikorel.ico" 2>/dev/null)" "$(icotool -l "$work/mainicon.ico" 2>/dev/null)"
else
    report fail "the .exe has an icon group MAINICON"
fi
wrestool -x --raw -t 16 "$exe" >"$work/version" 2>/dev/null || true
# A value of the version resource: the UTF-16 string after its key.
version_value() {
    python3 - "$work/version" "$1" <<'PYTHON'
import sys
strings = [s for s in open(sys.argv[1], "rb").read().decode("utf-16-le", "replace").split("\0") if s]
# Each key follows its structure's length and type words.
keys = [i for i, s in enumerate(strings[:-1]) if s.endswith(sys.argv[2])]
print(strings[keys[0] + 1] if keys else "")
PYTHON
}
expect_text "version resource: ProductName" "Vikorel" "$(version_value ProductName)"
expect_text "version resource: FileDescription" "Na ktorý deň v týždni pripadá dátum" \
    "$(version_value FileDescription)"
expect_text "version resource: FileVersion" "$version" "$(version_value FileVersion)"
expect_text "version resource: ProductVersion" "$version" "$(version_value ProductVersion)"
expect_text "version resource: OriginalFilename" "vikorel.exe" "$(version_value OriginalFilename)"
size_within() { # name, file, most MB
    local bytes
    bytes=$(stat -c %s "$2")
    if awk -v bytes="$bytes" -v most="$3" 'BEGIN { exit !(bytes <= most * 1000 * 1000) }'; then
        report pass "$1: $bytes bytes, at most $3 MB"
    else
        report fail "$1: $bytes bytes, more than $3 MB"
    fi
}
# The download's goals: the program at most 12 MB and the installer at most
# 5 MB (today 11.7 and 4.2); the zip (5.2) a little above today's, so that
# what makes it grow is noticed.
size_within "the program" "$out/build/vikorel.exe" 12
size_within "the installer" "$out/vikorel-$version-setup.exe" 5
size_within "the portable zip" "$out/vikorel-$version-windows.zip" 5.5
if x86_64-w64-mingw32-objdump -h "$out/build/vikorel.exe" | grep -q '\.debug_'; then
    report fail "no debug information in the program"
else
    report pass "no debug information in the program"
fi

echo "== a screen reader's view through UI Automation"
uia() { wine "$out/build/uia_client.exe" "$@" 2>&1 | tr -d '\r'; }
start_program "$exe"
uia tree >"$work/uia-tree"
sed 's/^/  /' "$work/uia-tree"
for element in 'Spinner "Zadaj deň."' 'Spinner "Zadaj mesiac."' 'Spinner "Zadaj rok."' \
    'Button "Zvýš deň"' 'Button "Zníž deň"' 'Edit "Deň v týždni"' 'Button "Počítaj"' \
    'Edit "Informácie a správy"'; do
    if grep -qF "$element" "$work/uia-tree"; then report pass "UI Automation: $element"; else
        report fail "UI Automation: $element"; fi
done
# Where this Wine delivers a value or a focus change, it must be right;
# where it delivers none, that is said (see README: what Wine cannot carry).
expect_value() { # element, expected value, tree
    local line
    line=$(grep -F "$1 = " <<<"$3" | head -1)
    case $line in
    *"= (no value)") echo "  not carried by this Wine: the value of $1" ;;
    *) expect_text "UI Automation: the value of $1" "$1 = $2" "$line" ;;
    esac
}
expect_value 'Spinner "Zadaj deň."' 1 "$(cat "$work/uia-tree")"
expect_value 'Spinner "Zadaj rok."' 1900 "$(cat "$work/uia-tree")"
uia focus | sed 's/^/  focus at start: /'
uia watch >"$work/uia-focus" &
wait_for grep -q watching "$work/uia-focus" || true
keys type:15 Tab type:3 Tab type:2026 Return
if wait_for grep -q 'Zadaj rok' "$work/uia-focus"; then
    report pass "UI Automation: the focus moves from field to field"
else
    echo "  not carried by this Wine: no focus-changed event reached the client"
fi
sed 's/^/  /' "$work/uia-focus"
expect_value 'Edit "Deň v týždni"' "nedeľa" "$(uia tree)"
close_program

echo "== Windows 11's own style, light and dark, at 100 % and 150 %"
# The settings a Windows 11 user changes: the version Wine reports, the
# Settings app's dark mode, and the scaling (LogPixels). Each look starts
# with a new Wine server, which reads them.
look() { # light|dark, dpi
    local light=1
    [ "$1" = dark ] && light=0
    wineserver -k || true
    wineserver --wait || true
    wine reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
        /v AppsUseLightTheme /t REG_DWORD /d $light /f >/dev/null 2>&1 ||
        report fail "$1: AppsUseLightTheme set"
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$2" /f >/dev/null 2>&1 ||
        report fail "LogPixels $2 set"
    wineserver --wait || true
    # A new server, which reads them, and Wine's services ready before the
    # program starts.
    wineserver --persistent=600
    wine wineboot >/dev/null 2>&1 || true
}
# Inside a control, within its frame, in the design's pixels.
measure() { # screenshot, scale, left, top, width, height
    python3 "$project/windows/contrast.py" "$@" || true
}
contrast_at_least() { # name, measurement, least ratio
    local ratio=${2##* }
    if awk -v r="$ratio" -v least="$3" 'BEGIN { exit !(r >= least) }'; then
        report pass "$1: $2"
    else
        report fail "$1: $2, less than $3:1"
    fi
}
ink_is() { # name, measurement, colour
    case $2 in
    *"ink $3 "*) report pass "$1: $2" ;;
    *) report fail "$1: $2, the ink not $3" ;;
    esac
}
wine winecfg /v win11 >/dev/null 2>&1
for dpi in 96 144; do
    scale=$(awk -v d="$dpi" 'BEGIN { print d / 96 }')
    for scheme in light dark; do
        look "$scheme" "$dpi"
        name="$scheme, $((dpi * 100 / 96)) %"
        shot=$out/screenshot-windows11-$scheme-${dpi}dpi
        start_program "$exe"
        # A failure is reported, never a silent end of the run.
        size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/ *Geometry: //p') || true
        expect_text "$name: the window's size" \
            "$(awk -v s="$scale" 'BEGIN { printf "%dx%d", 192 * s + 0.5, 221 * s + 0.5 }')" "$size"
        import -window "$window" "$shot-start.png" || true
        # The window's own background, beside the label: Windows 11's style
        # paints it #f3f3f3 in light mode and #1e1e1e in dark mode.
        backdrop=$(measure "$shot-start.png" "$scale" 100 4 80 14)
        expected_backdrop="#f3f3f3"
        [ "$scheme" = dark ] && expected_backdrop="#1e1e1e"
        case $backdrop in
        "background $expected_backdrop "*) report pass "$name: Windows 11's style ($backdrop)" ;;
        *) report fail "$name: Windows 11's style: $backdrop, not $expected_backdrop" ;;
        esac
        keys type:15 Tab type:3 Tab type:2026 Return
        tabs 1
        expect_text "$name: 15.3.2026 is nedeľa" "nedeľa" "$(copy_focused_control)"
        xdotool key shift+Tab # the caret out of the result field
        import -window "$window" "$shot-weekday.png" || true
        weekday=$(measure "$shot-weekday.png" "$scale" 12 75 80 15)
        info=$(measure "$shot-weekday.png" "$scale" 12 115 169 90)
        keys shift+Tab shift+Tab ctrl+a type:30 Tab ctrl+a type:2 Tab ctrl+a type:2001 Return
        import -window "$window" "$shot-rejection.png" || true
        rejection=$(measure "$shot-rejection.png" "$scale" 12 115 169 90)
        contrast_at_least "$name: the weekday" "$weekday" 4.5
        if [ "$scheme" = light ]; then
            ink_is "$name: the info text in the design's black" "$info" "#000000"
            ink_is "$name: the rejection in the design's red" "$rejection" "#ff0000"
        else
            contrast_at_least "$name: the info text" "$info" 4.5
            contrast_at_least "$name: the rejection" "$rejection" 4.5
        fi
        close_program
    done
done

summary
