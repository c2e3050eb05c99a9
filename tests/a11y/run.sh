#!/usr/bin/env bash
# The program under a real screen reader: Orca reads it on its own Xvfb, with
# its own session bus, accessibility bus and speech-dispatcher, while xdotool
# presses the keys a blind user would. What Orca speaks is read from its debug
# log, where each utterance is a line "SPEECH OUTPUT: '...'".
#   tests/a11y/run.sh build/vikorel
# Exits 77 (skipped) only where Orca or a tool it needs is not installed, and
# never under CI=true: there, as anywhere else, a run that cannot start Orca
# fails and says why.
#
# Nothing sleeps to let something happen or not: every step waits for the
# line it must bring, and the whole run has one deadline, below ctest's
# time-out, after which it prints where it was waiting and what was spoken.
# A step begins only once Orca has gone quiet after the one before. That a
# step spoke its outcome only once is checked once the next step's line has
# come, since Orca speaks in order.
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/a11y/run.sh PROGRAM"
needs_arguments "$usage" 1 1 $#
needs_program "$usage" "the program" "$1"
source "$(dirname "$0")/../../tools/lib/checks.sh"
require "screen reader" orca speech-dispatcher spd-say gdbus dbus-daemon Xvfb xdotool script \
    /usr/libexec/at-spi-bus-launcher
# Orca's log is read through a pseudo-terminal (below). Where none can be
# opened (a root without /dev/pts mounted), that is the one thing said.
script -q -e -c true /dev/null </dev/null >/dev/null 2>&1 ||
    skip "screen reader" "no pseudo-terminal can be opened here (is /dev/pts mounted?): Orca's log is read through one"
isolate "$0" "$@"
program=$(realpath "$1")
deadline=$((SECONDS + 150))

work=$(mktemp -d)
clean_up_at_exit

# Orca keeps its settings in HOME, speech-dispatcher its configuration in
# XDG_CONFIG_HOME and its socket in XDG_RUNTIME_DIR: all of them this run's.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY SESSION_MANAGER SPEECHD_ADDRESS

fail_to_start() {
    echo "FAIL: $1"
    shift
    local log
    for log in "$@"; do
        [ -s "$log" ] && { echo "--- $log:"; tail -15 "$log"; }
    done
    exit 1
}

# Speech that always plays to the end and is heard by no one: the system's
# configuration with its audio sent through libao to libao's null driver.
# Played through a sound server that is not there, speech-dispatcher would
# never finish an utterance, and Orca would wait on it, key after key.
cp -r /etc/speech-dispatcher "$XDG_CONFIG_HOME/speech-dispatcher"
echo 'AudioOutputMethod "libao"' >>"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
echo 'default_driver=null' >"$HOME/.libao"
speech-dispatcher --run-daemon --timeout 0 --log-dir "$work/speechd" >/dev/null 2>&1 ||
    fail_to_start "speech-dispatcher did not start" "$work/speechd/speech-dispatcher.log"
timeout 20 spd-say --wait "Vikorel" >"$work/spd-say.log" 2>&1 ||
    fail_to_start "speech-dispatcher did not answer: an utterance did not finish in 20 s" \
        "$work/spd-say.log" "$work/speechd/speech-dispatcher.log"

start_xvfb 1024x768x24

dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>/dev/null &
wait_for test -s "$work/bus" || fail_to_start "the session bus did not start"
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
accessibility_on() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null 2>&1
}
wait_for accessibility_on || fail_to_start "the accessibility bus did not start"

# Orca refuses to start beside another Orca of the same user; in this
# namespace there is none unless something here started it.
if other=$(pgrep -x orca); then
    fail_to_start "another Orca is running: pid $other"
fi
# Orca writes its debug file in blocks, so its end could be lost; written to
# a terminal it is written line by line, and `script` keeps that terminal.
script -q -f -c "orca --debug-file /dev/tty" "$work/speech.log" >/dev/null 2>&1 &
spoken_lines() { grep -ac "SPEECH OUTPUT" "$work/speech.log" || true; }
orca_ready() { [ "$(spoken_lines)" -gt 0 ]; }
wait_for orca_ready || wait_for orca_ready ||
    fail_to_start "Orca did not start: it spoke nothing in 20 s" "$work/speech.log"

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" 2>"$work/program.log" &
window=$(find_window 20 '^Vikorel$') || true
[ -n "$window" ] || fail_to_start "the window did not appear" "$work/program.log"
bounded 20 "focusing the window" xdotool windowfocus --sync "$window" || true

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
    wait_until_quiet "$1"
    step_name=$1
    shift
    step_start=$(spoken_lines)
    bounded 20 "$step_name: xdotool $*" xdotool "$@"
}
# A step begins once Orca has finished with the one before: its debug log,
# where it writes every event it handles and every utterance, has not grown
# for a second. Otherwise a line of the step before that comes late (the
# info box's last line, after its name) would be counted as the next one's.
# At most ten seconds, after which the step begins anyway, saying so.
wait_until_quiet() { # the step about to begin
    local size last=-1 still=0 until=$((SECONDS + 10))
    while [ "$still" -lt 10 ]; do
        size=$(stat -c %s "$work/speech.log")
        if [ "$size" = "$last" ]; then still=$((still + 1)); else still=0; fi
        last=$size
        if [ "$SECONDS" -ge "$until" ]; then
            echo "timed out after 10s: waiting for Orca to go quiet before \"$1\"" >&2
            return 0
        fi
        sleep 0.1
    done
}
# Waits until a line spoken since the step began matches the extended regex.
expect() {
    # shellcheck disable=SC2034 # the pattern is read inside eval's string
    local pattern=$1 description=$2
    if wait_for eval 'spoken "$step_start" | grep -qE "$pattern"'; then
        report pass "$step_name: $description"
    else
        report fail "$step_name: $description; heard: $(spoken "$step_start" | paste -sd '|')"
        [ "$SECONDS" -ge "$deadline" ] && out_of_time
    fi
    return 0
}
out_of_time() {
    echo "FAIL: out of time, waiting in the step \"$step_name\""
    print_transcript
    summary || true
    exit 1
}
# Also kept with the run's evidence, where ctest names a folder for it.
print_transcript() {
    echo "Orca spoke, in order:"
    spoken 0 | sed 's/^/  /'
    if [ -n "${VIKOREL_EVIDENCE:-}" ]; then
        mkdir -p "$VIKOREL_EVIDENCE"
        spoken 0 >"$VIKOREL_EVIDENCE/spoken.txt"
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

# Dates are typed at a person's pace, 150 ms a key: typed at xdotool's own
# 12 ms, Qt 6.4's forwarding of keys to the accessibility registry stalls
# now and then for D-Bus's 25-second time-out, and an outcome is lost.
pace=(--delay 150)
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

begin "15.3.2026 and Enter in the year field" key "${pace[@]}" ctrl+a type "${pace[@]}" 15
bounded 20 "typing: Tab type 3" xdotool key "${pace[@]}" Tab type "${pace[@]}" 3
bounded 20 "typing: Tab type 2026" xdotool key "${pace[@]}" Tab type "${pace[@]}" 2026
bounded 20 "typing: Return" xdotool key "${pace[@]}" Return
expect_outcome "$weekday"
begin "Enter again, the same outcome" key Return
expect_outcome "$weekday"
begin "30.2.2001 and Enter" key "${pace[@]}" shift+Tab shift+Tab ctrl+a type "${pace[@]}" 30
bounded 20 "typing: Tab type 2" xdotool key "${pace[@]}" Tab type "${pace[@]}" 2
bounded 20 "typing: Tab type 2001" xdotool key "${pace[@]}" Tab type "${pace[@]}" 2001
bounded 20 "typing: Return" xdotool key "${pace[@]}" Return
expect_outcome "$rejection"
begin "Alt+P in the year field" key alt+p
expect_outcome "$rejection"
begin "15.3.2026 and Tab to the result field" key shift+Tab shift+Tab ctrl+a type 15
bounded 20 "typing: Tab type 3" xdotool key "${pace[@]}" Tab type "${pace[@]}" 3
bounded 20 "typing: Tab type 2026" xdotool key "${pace[@]}" Tab type "${pace[@]}" 2026
bounded 10 "pressing Tab" xdotool key Tab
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
expect 'vikorel@' "the info box's line at the caret, its last"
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

print_transcript
summary
