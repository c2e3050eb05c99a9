#!/usr/bin/env bash
# End-to-end: the real program under Xvfb, driven by real X key events
# (xdotool) on a US and a Slovak keyboard layout, its results read back
# through the clipboard (xclip).
#   tests/e2e/run.sh build/vikorel
#
# Nothing here sleeps to let something happen or not happen: keys are handled
# in order, so once the program has answered the final Ctrl+C that copies a
# control's text, every key sent before it has been handled.
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/e2e/run.sh PROGRAM"
needs_arguments "$usage" 1 1 $#
needs_program "$usage" "the program" "$1"
source "$(dirname "$0")/../../tools/lib/checks.sh"
source "$(dirname "$0")/../../tools/lib/version.sh"
require end-to-end Xvfb xdotool xclip setxkbmap
isolate "$0" "$@"
program=$(realpath "$1")
# shellcheck disable=SC2034 # the X server and the clean-up use it
work=$(mktemp -d)
clean_up_at_exit

start_xvfb 1024x768x24

# Starts the program under the keyboard layout, sends the keys to the day
# field, then copies the control that the given number of Tabs reaches and
# compares it with the expected text.
check() {
    local layout=$1 name=$2 keys=$3 tabs=$4 expected=$5
    local step="[$layout] $name"
    bounded 10 "$step: setting the layout" setxkbmap "$layout"
    "$program" 2>/dev/null &
    local pid=$!
    local window
    window=$(find_window 20 '^Vikorel$') || true
    bounded 20 "$step: focusing the window" xdotool windowfocus --sync "$window" || true
    # shellcheck disable=SC2086 # the words of the keys
    send_keys "$step" $keys
    for _ in $(seq "$tabs"); do send_keys "$step" Tab; done
    local actual
    actual=$(copy_focused_control)
    stop_program "$pid"
    expect_text "$step" "$expected" "$actual"
}

# From the day field: 3 Tabs reach the result field, 5 the info box.
check us "start date with Enter" "Return" 3 "pondelok"
check us "typed date with Enter" "type:24 Tab type:12 Tab type:2003 Return" 1 "streda"
check us "rejection in the info box" "type:30 Tab type:2 Tab type:2001 Return" 3 \
    "Nie je to priestupný rok, február má 28 dní."
check us "day 40 with Alt+P is not clamped" "Tab Tab type:2003 Shift+Tab Shift+Tab type:40 alt+p" 3 \
    "nedeľa"
check us "day 40 clamped before Space on the button" "type:40 Tab Tab type:2003 Tab Tab space" 5 \
    "piatok"
check us "day 40 clamped to 31 when the focus moves on" "type:40 Tab Shift+Tab" 0 "31"

# Editing keys: X11 gives Delete the text U+007F, which is no typed character.
check us "Delete removes the digit after the caret" "type:12 Home Delete" 0 "2"
check us "Shift+Delete cuts the selection" "type:12 shift+Home shift+Delete type:7" 0 "7"
check us "Backspace removes the digit before the caret" "type:12 BackSpace" 0 "1"
check us "Ctrl+keypad * and / type nothing" "type:1 ctrl+KP_Multiply ctrl+KP_Divide" 0 "1"
check us "a letter and a blank are refused" "type:1 a space type:2" 0 "12"

# Slovak layout: the number row types ľ š č ... and the digits with Shift.
check sk "shifted number row types digits" "1 2" 0 "12"
check sk "unshifted ľ and š are refused" "1 lcaron scaron 3" 0 "13"
check sk "keypad digits and keypad Enter compute" \
    "KP_2 KP_4 Tab KP_1 KP_2 Tab KP_2 KP_0 KP_0 KP_3 KP_Enter" 1 "streda"

# The wheel at 120 dpi, where the window's contents are larger than the window
# and can scroll: over a date field's text or arrows it must neither step the
# field nor scroll the window. Whether the window scrolled shows in where a
# click lands: at the day field's place it reaches the day field, or, scrolled,
# the result field below it (one notch scrolls all of the 50 px there are).
# A wheel beside the label, which does scroll, shows that this sees a scroll.
check_wheel() {
    setxkbmap us
    QT_FONT_DPI=120 QT_ENABLE_HIGHDPI_SCALING=0 "$program" 2>/dev/null &
    local pid=$! window
    window=$(find_window 20 '^Vikorel$') || true
    bounded 20 "[120 dpi] focusing the window" xdotool windowfocus --sync "$window" || true
    bounded 10 "[120 dpi] pressing Return" xdotool key Return # "pondelok" in the result field; the day field keeps the focus
    # The fields' text and arrows at 120 dpi: the design's places scaled by 16/13.
    local place
    for place in "25 52" "49 46" "49 58" "95 52" "118 46" "118 58" "170 52" "207 46" "207 58"; do
        # shellcheck disable=SC2086
        bounded 10 "[120 dpi] the wheel at $place" \
            xdotool mousemove --window "$window" $place click 5 click 4 click 5
    done
    local day landed
    day=$(copy_focused_control)
    bounded 10 "[120 dpi] a click at the day field's place" \
        xdotool mousemove --window "$window" 25 52 click 1
    landed=$(copy_focused_control)
    if [ "$day" = 1 ] && [ "$landed" = 1 ]; then
        report pass "[120 dpi] the wheel over the fields steps nothing and scrolls nothing"
    else
        report fail "[120 dpi] the wheel over the fields: day '$day', a click at its place reached '$landed'"
    fi
    bounded 10 "[120 dpi] the wheel beside the label, then a click" \
        xdotool mousemove --window "$window" 170 15 click 5 mousemove --window "$window" 25 52 click 1
    landed=$(copy_focused_control)
    if [ "$landed" = pondelok ]; then
        report pass "[120 dpi] the wheel beside the label scrolls the window"
    else
        report fail "[120 dpi] the wheel beside the label scrolls the window: the click reached '$landed'"
    fi
    stop_program "$pid"
}
check_wheel

# The info box's version line, read from the running window, is the version
# that the project's one line sets (not what the program was told at build
# time, which a test compiled the same way would only repeat).
check_version_line() {
    local version info
    version=$(project_version "$(dirname "$0")/../..") ||
        { report fail "CMakeLists.txt's project() names a version"; return; }
    bounded 10 "[version] setting the layout" setxkbmap us
    "$program" 2>/dev/null &
    local pid=$! window
    window=$(find_window 20 '^Vikorel$') || true
    bounded 20 "[version] focusing the window" xdotool windowfocus --sync "$window" || true
    send_keys "[version]" Tab Tab Tab Tab Tab
    info=$(copy_focused_control)
    stop_program "$pid"
    expect_text "the info box's second line names CMakeLists.txt's version" "verzia: $version" \
        "$(sed -n 2p <<<"$info")"
}
check_version_line

summary
