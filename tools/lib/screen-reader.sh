#!/usr/bin/env bash
# Orca, as a blind user runs it, on a test's display, its speech heard by no
# one: speech-dispatcher with its audio sent through libao to libao's null
# driver, so that every utterance plays to the end (played through a sound
# server that is not there, it would never finish, and Orca would wait on
# it, key after key).
#   tools/lib/screen-reader.sh FOLDER
# Started in a session that a test runner made (tools/lib/system-session.sh:
# XDG_RUNTIME_DIR, a session bus with the accessibility bus on) and on a
# display (DISPLAY), it keeps its settings and logs in FOLDER, prints
# "SPEECH_LOG=FILE" and then "ready" once Orca has spoken, and runs until it
# gets SIGTERM, when it stops Orca and speech-dispatcher.
# Each utterance is a line "SPEECH OUTPUT: '...'" of FILE, Orca's debug log.
# Exits 77 (said on a line "SKIP: ...") where no pseudo-terminal can be
# opened, which the log is read through.
set -euo pipefail
source "$(dirname "$0")/usage.sh"
usage="tools/lib/screen-reader.sh FOLDER"
needs_arguments "$usage" 1 1 $#
needs_directory "$usage" "the folder" "$1"
needs_environment "$usage" XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS DISPLAY
folder=$(realpath "$1")
# Orca writes its debug file in blocks, so its end could be lost; written to
# a terminal it is written line by line, and `script` keeps that terminal.
script -q -e -c true /dev/null </dev/null >/dev/null 2>&1 || {
    echo "SKIP: no pseudo-terminal can be opened here (is /dev/pts mounted?): Orca's log is read through one"
    exit 77
}
# Orca keeps its settings in HOME, speech-dispatcher its configuration in
# XDG_CONFIG_HOME; both its socket in XDG_RUNTIME_DIR, the session's.
export HOME=$folder/home XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data \
    XDG_CACHE_HOME=$folder/cache
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME"
unset WAYLAND_DISPLAY SESSION_MANAGER SPEECHD_ADDRESS
source "$(dirname "$0")/bring-up.sh"
# speech-dispatcher runs itself in the background; its pid is in its file.
stop_also() {
    [ ! -s "$folder/speechd.pid" ] || kill -TERM "$(cat "$folder/speechd.pid")" 2>/dev/null || true
}

fail() { # what, then the logs that say why
    echo "FAIL: $1" >&2
    shift
    local log
    for log in "$@"; do
        [ -s "$log" ] && { echo "--- $log:" && tail -15 "$log"; } >&2
    done
    exit 1
}

# Orca refuses to start beside another Orca of the same user; in a test's
# namespace there is none unless something there started it.
if other=$(pgrep -u "$(id -u)" -x orca); then
    fail "another Orca of this user is running: pid $other"
fi

cp -r /etc/speech-dispatcher "$XDG_CONFIG_HOME/speech-dispatcher"
echo 'AudioOutputMethod "libao"' >>"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
echo 'default_driver=null' >"$HOME/.libao"
speech-dispatcher --run-daemon --timeout 0 --pid-file "$folder/speechd.pid" --log-dir "$folder/speechd" >/dev/null 2>&1 ||
    fail "speech-dispatcher did not start" "$folder/speechd/speech-dispatcher.log"
timeout 20 spd-say --wait "Vikorel" >"$folder/spd-say.log" 2>&1 ||
    fail "speech-dispatcher did not answer: an utterance did not finish in 20 s" \
        "$folder/spd-say.log" "$folder/speechd/speech-dispatcher.log"

log=$folder/speech.log
script -q -f -c "orca --debug-file /dev/tty" "$log" >/dev/null 2>&1 &
started+=($!)
has_spoken() { grep -aq "SPEECH OUTPUT" "$log" 2>/dev/null; }
poll_for 40 has_spoken || fail "Orca did not start: it spoke nothing in 40 s" "$log"
echo "SPEECH_LOG=$log"
echo ready
wait "${started[-1]}" || fail "Orca ended before it was asked to" "$log"
fail "Orca ended before it was asked to" "$log"
