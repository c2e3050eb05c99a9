#!/usr/bin/env bash
# Windows 11's own style (winecfg /v win11, so Qt picks its windows11 style),
# light and dark, at 100 % and 150 %: the window's size, the style's own
# background, and each text's contrast measured on the screenshots' pixels
# (windows/tests/contrast.py). Screenshots: build/windows/screenshot-windows11-*.png.
# shellcheck source=windows/tests/lib.sh
source "$(dirname "$0")/lib.sh"
exe=$RELEASE/vikorel.exe
# The settings a Windows 11 user changes: the version Wine reports, the
# Settings app's dark mode, and the scaling (LogPixels). Each look starts
# with a new Wine server, which reads them.
# A registry value set; tried up to three times, since the first Wine
# program after a new server now and then fails to reach it. A value that
# took more than one try passes as flaky (a FLAKY line).
set_dword() { # key, name, value
    local attempt
    for attempt in 1 2 3; do
        if wine reg add "$1" /v "$2" /t REG_DWORD /d "$3" /f >/dev/null 2>&1; then
            [ "$attempt" -eq 1 ] ||
                echo "FLAKY: reg add $2 succeeded at attempt $attempt of 3; the ones before failed"
            return 0
        fi
        echo "reg add $2 failed (attempt $attempt of 3)"
    done
    return 1
}
look() { # light|dark, dpi
    local light=1
    [ "$1" = dark ] && light=0
    wineserver -k || true
    wineserver --wait || true
    set_dword 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' \
        AppsUseLightTheme $light || report fail "$1: AppsUseLightTheme set"
    set_dword 'HKCU\Control Panel\Desktop' LogPixels "$2" || report fail "LogPixels $2 set"
    wineserver --wait || true
    # A new server, which reads them, and Wine's services ready before the
    # program starts. The server stays for the session, which ends it: it
    # must not hold this test's output, for which ctest waits.
    wineserver --persistent=600 </dev/null >/dev/null 2>&1
    wine wineboot >/dev/null 2>&1 || true
}
# Inside a control, within its frame, in the design's pixels.
measure() { # screenshot, scale, left, top, width, height
    python3 "$PROJECT/windows/tests/contrast.py" "$@" || true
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
        shot=$OUT/screenshot-windows11-$scheme-${dpi}dpi
        start_program "$exe"
        # A failure is reported, never a silent end of the run.
        size=$(xdotool getwindowgeometry "$window" 2>/dev/null | sed -n 's/ *Geometry: //p') || true
        expect_text "$name: the window's size" \
            "$(awk -v s="$scale" 'BEGIN { printf "%dx%d", 192 * s + 0.5, 221 * s + 0.5 }')" "$size"
        send_keys windows11 type:15 Tab type:3 Tab type:2026 Return
        send_keys windows11 Tab
        expect_text "$name: 15.3.2026 is nedeľa" "nedeľa" "$(copy_focused_control)"
        xdotool key shift+Tab # the caret out of the result field
        # Grabbed once the program has answered the copy, long after its
        # first paint: a grab right after the window maps may catch it
        # unpainted (seen: a two-colour picture). Always 8-bit RGB, which
        # contrast.py reads, whatever colours the window has.
        import -window "$window" "PNG24:$shot-weekday.png" || true
        # The window's own background, beside the label: Windows 11's style
        # paints it #f3f3f3 in light mode and #1e1e1e in dark mode.
        backdrop=$(measure "$shot-weekday.png" "$scale" 100 4 80 14)
        expected_backdrop="#f3f3f3"
        [ "$scheme" = dark ] && expected_backdrop="#1e1e1e"
        case $backdrop in
        "background $expected_backdrop "*) report pass "$name: Windows 11's style ($backdrop)" ;;
        *) report fail "$name: Windows 11's style: $backdrop, not $expected_backdrop" ;;
        esac
        weekday=$(measure "$shot-weekday.png" "$scale" 12 75 80 15)
        info=$(measure "$shot-weekday.png" "$scale" 12 115 169 90)
        send_keys windows11 shift+Tab shift+Tab ctrl+a type:30 Tab ctrl+a type:2 Tab ctrl+a type:2001 Return
        # Once the year field has answered a copy, Return has been handled.
        copy_focused_control >/dev/null
        import -window "$window" "PNG24:$shot-rejection.png" || true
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
