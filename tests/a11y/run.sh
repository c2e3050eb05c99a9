#!/usr/bin/env bash
# The program under a real screen reader: Orca reads it on its own Xvfb, with
# its own session bus and accessibility bus, while xdotool presses the keys a
# blind user would. What Orca speaks is read from its debug log, where each
# utterance is a line "SPEECH OUTPUT: '...'".
#   tests/a11y/run.sh build/vikorel
# Exits 77 (skipped) only when Orca itself cannot start here.
#
# Nothing sleeps to let something happen or not: every step waits, with a
# deadline, for the line it must bring. That a step spoke its outcome only once
# is checked once the next step's line has come, since Orca speaks in order.
set -euo pipefail
source "$(dirname "$0")/../checks.sh"
program=$(realpath "$1")
work=$(mktemp -d)
chmod 700 "$work"

# Orca allows one instance per user and keeps its settings in HOME: this one
# gets a home, a runtime directory and buses of its own.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY SESSION_MANAGER

# Everything started here, also what daemonised itself (speech-dispatcher, the
# accessibility bus), carries this runtime directory in its environment.
stop_all() {
    local process
    for process in /proc/[0-9]*; do
        [ "${process#/proc/}" = $$ ] && continue
        if { tr '\0' '\n' <"$process/environ"; } 2>/dev/null | grep -qx "XDG_RUNTIME_DIR=$XDG_RUNTIME_DIR"; then
            kill "${process#/proc/}" 2>/dev/null || true
        fi
    done
}
trap 'stop_all; rm -rf "$work"' EXIT

skip() {
    echo "SKIP: $1"
    [ -s "$work/speech.log" ] && tail -5 "$work/speech.log"
    exit 77
}

Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$work/display" 2>/dev/null &
wait_for test -s "$work/display"
export DISPLAY=":$(head -1 "$work/display")"

dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
wait_for test -s "$work/bus"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
accessibility_on() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null 2>&1
}
wait_for accessibility_on || skip "the accessibility bus did not start"

# Orca writes its debug file in blocks, so its end could be lost; written to
# a terminal it is written line by line, and `script` keeps that terminal.
script -q -f -c "orca --debug-file /dev/tty" "$work/speech.log" >/dev/null 2>&1 &
spoken_lines() { grep -ac "SPEECH OUTPUT" "$work/speech.log" || true; }
orca_ready() { [ "$(spoken_lines)" -gt 0 ]; }
wait_for orca_ready || wait_for orca_ready || skip "Orca did not start (it speaks nothing)"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>"$work/program.log" &
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Vikorel$' | head -1)
timeout 20 xdotool windowfocus --sync "$window" || true

# The utterances after the first FROM of them (up to the first TO), one a line.
spoken() {
    local from=$1 to=${2:-999999}
    grep -a "SPEECH OUTPUT" "$work/speech.log" | sed -n "$((from + 1)),${to}p" |
        sed -e "s/.*SPEECH OUTPUT: '//" -e "s/' *{.*//" -e "s/'$//" -e 's/\r$//'
}

# The step's start and the pattern it must bring, for the "once" check.
step_start=0
step_name=
outcome=
begin() { # name, then the keys or clicks, as xdotool arguments
    step_name=$1
    shift
    step_start=$(spoken_lines)
    xdotool "$@"
}
# Waits until a line spoken since the step began matches the extended regex.
expect() {
    local pattern=$1 description=$2
    if wait_for eval 'spoken "$step_start" | grep -qE "$pattern"'; then
        report pass "$step_name: $description"
    else
        report fail "$step_name: $description; heard: $(spoken "$step_start" | paste -sd '|')"
    fi
}
# A computation: its outcome spoken within the step and, once the next step
# has been heard, exactly once.
previous_start=
expect_outcome() {
    expect "$1" "speaks \"$1\""
    check_previous_once
    previous_start=$step_start
    outcome=$1
    outcome_step=$step_name
}
check_previous_once() {
    [ -n "$outcome" ] || return 0
    local count
    count=$(spoken "$previous_start" "$step_start" | grep -cE "$outcome" || true)
    if [ "$count" -eq 1 ]; then
        report pass "$outcome_step: spoken once"
    else
        report fail "$outcome_step: spoken $count times"
    fi
    outcome=
}

weekday='^(notification )?nedeľa\.?$'
rejection='Nie je to priestupný rok, február má 28 dní\.'

# The window at its designed place: the day field's arrows and the button.
day_up=(mousemove --window "$window" 40 38 click 1)
day_down=(mousemove --window "$window" 40 48 click 1)
button=(mousemove --window "$window" 148 84 click 1)

step_name="the window opens"
expect 'spin button' "the day field is a spin button"
expect 'Zadaj deň\.' "the day field's hint"
expect 'Zadaj dátum' "the label of the date"
expect '(^|[^0-9])1 spin button|spin button 1\.?$|^1$' "the day's value 1"

begin "Tab to the month field" key Tab
expect 'Zadaj mesiac\..*spin button' "the month field as a spin button"
begin "Shift+Tab back to the day field" key shift+Tab
expect 'Zadaj deň\..*spin button' "the day field as a spin button"
begin "Up in the day field" key Up
expect '^2$' "the new value"
begin "Down in the day field" key Down
expect '^1$' "the new value"
begin "a click on the day's up arrow" "${day_up[@]}"
expect '^2$' "the new value"
begin "a click on the day's down arrow" "${day_down[@]}"
expect '^1$' "the new value"

begin "15.3.2026 and Enter in the year field" key ctrl+a type 15
xdotool key Tab type 3
xdotool key Tab type 2026
xdotool key Return
expect_outcome "$weekday"
begin "Enter again, the same outcome" key Return
expect_outcome "$weekday"
begin "30.2.2001 and Enter" key shift+Tab shift+Tab ctrl+a type 30
xdotool key Tab type 2
xdotool key Tab type 2001
xdotool key Return
expect_outcome "$rejection"
begin "Alt+P in the year field" key alt+p
expect_outcome "$rejection"
begin "15.3.2026 and Tab to the result field" key shift+Tab shift+Tab ctrl+a type 15
xdotool key Tab type 3
xdotool key Tab type 2026
xdotool key Tab
expect 'Deň v týždni' "the result field"
begin "Alt+P in the result field" key alt+p
expect_outcome "$weekday"
begin "Tab to the button" key Tab
expect 'Počítaj' "the button"
begin "Space on the button" key space
expect_outcome "$weekday"
begin "Enter on the button" key Return
expect_outcome "$weekday"
begin "P on the button" key p
expect_outcome "$weekday"
begin "a click on the button" "${button[@]}"
expect_outcome "$weekday"
begin "Tab to the info box" key Tab
expect 'Informácie a správy' "the info box"
begin "Alt+P in the info box" key alt+p
expect_outcome "$weekday"
info_start=$step_start
begin "Tab back to the day field" key Tab
expect 'Zadaj deň\..*spin button' "the day field as a spin button"
check_previous_once
if spoken "$info_start" "$step_start" | grep -qE 'verzia|vikorel@'; then
    report fail "Alt+P in the info box: the info text was spoken: $(spoken "$info_start" "$step_start" | paste -sd '|')"
else
    report pass "Alt+P in the info box: the info text is not spoken"
fi

echo "Orca spoke, in order:"
spoken 0 | sed 's/^/  /'
summary
