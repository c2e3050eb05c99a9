#!/usr/bin/env bash
# End-to-end: the real program under Xvfb, driven by real X key events
# (xdotool), its results read back through the clipboard (xclip).
#   tests/e2e/run.sh build/vikorel
set -euo pipefail
program=$(realpath "$1")
failures=0

Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"${TMPDIR:-/tmp}/vikorel-e2e-display.$$" 2>/dev/null &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -s "${TMPDIR:-/tmp}/vikorel-e2e-display.$$" ] && break
    sleep 0.05
done
export DISPLAY=":$(head -1 "${TMPDIR:-/tmp}/vikorel-e2e-display.$$")"
rm -f "${TMPDIR:-/tmp}/vikorel-e2e-display.$$"

# Starts the program, sends the keys, then copies the control that the given
# number of Tabs reaches and compares it with the expected text.
check() {
    local name=$1 keys=$2 tabs=$3 expected=$4
    "$program" 2>/dev/null &
    local pid=$!
    local window
    window=$(xdotool search --sync --onlyvisible --name '^Vikorel$' | head -1)
    xdotool windowfocus --sync "$window"
    sleep 0.3
    for key in $keys; do
        case $key in
            type:*) xdotool type --delay 20 "${key#type:}" ;;
            *) xdotool key --delay 20 "$key" ;;
        esac
    done
    sleep 0.3
    for _ in $(seq "$tabs"); do xdotool key Tab; done
    printf '' | xclip -selection clipboard
    xdotool key ctrl+a ctrl+c
    sleep 0.3
    local actual
    actual=$(xclip -o -selection clipboard 2>/dev/null || true)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ "$actual" == "$expected" ]; then
        echo "PASS: $name"
    else
        echo "FAIL: $name: expected '$expected', got '$actual'"
        failures=$((failures + 1))
    fi
}

# From the day field: 3 Tabs reach the result field, 5 the info box.
check "start date with Enter" "Return" 3 "pondelok"
check "typed date with Enter" "type:24 Tab type:12 Tab type:2003 Return" 1 "streda"
check "rejection in the info box" "type:30 Tab type:2 Tab type:2001 Return" 3 \
    "Nie je to priestupný rok, február má 28 dní."
check "day 40 with Alt+P is not clamped" "Tab Tab type:2003 Shift+Tab Shift+Tab type:40 alt+p" 3 \
    "nedeľa"
check "day 40 clamped before Space on the button" "type:40 Tab Tab type:2003 Tab Tab space" 5 \
    "piatok"
check "day 40 clamped to 31 when the focus moves on" "type:40 Tab Shift+Tab" 0 "31"

echo "$((6 - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
