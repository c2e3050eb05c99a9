# shellcheck shell=bash
# What the shell tests share: the desktop's, the package's, the Windows
# tests under Wine, debian/tests and the release's checks. Source it:
#   require TEST TOOL...    skips the test (exit 77) when a tool is not
#                           installed; under CI=true that fails instead
#   skip TEST REASON        says why the test cannot run here, and skips it
#                           (exit 77); under CI=true fails instead
#   isolate [--or-exit-trap] SCRIPT ARGS...
#                           runs the script again as the first process of a
#                           PID namespace of its own, with a network and X
#                           socket folder of its own, or where none can be
#                           made under the subreaper (call it first thing);
#                           with --or-exit-trap, where neither is there, the
#                           script runs as it is and stop_everything ends
#                           what it started
#   stop_everything         ends every process the isolated script started
#   stop_descendants        ends every process below this shell
#   clean_up_at_exit        after work=$(mktemp -d): the scratch folder only
#                           this user may enter; at exit everything the
#                           test started is ended and the folder removed
#   start_xvfb SIZE         starts Xvfb on a free display (screen WxHxDEPTH)
#                           and exports DISPLAY; needs $work
#   await_program PID       waits for it to end (ten seconds, then SIGKILL)
#                           and returns its exit status
#   send_keys STEP WORD...  real key events to the focused window, paced as
#                           a fast typist: type:TEXT types the text, any
#                           other word is an xdotool key (Tab, ctrl+c); each
#                           bounded, and one that hangs names STEP
#   close_window WINDOW     asks the window to close, as a window manager's
#                           close button does (python3-xlib)
#   find_window SECONDS NAME [newest]
#                           prints the visible window whose name matches the
#                           regex, once it shows; fails naming it if none
#                           shows within SECONDS
#   wait_for COMMAND...     retries the command for up to ten seconds, or
#                           until $deadline (in $SECONDS) if that comes
#                           first; giving up, it names the command on stderr
#   bounded SECONDS STEP COMMAND...
#                           runs a command that waits on the display (an X
#                           tool), for at most SECONDS; one that runs out is
#                           named on stderr and fails with timeout's 124
#   copy_focused_control [KEY...]
#                           prints the text of the control with the focus,
#                           copied through the clipboard (xdotool, xclip) by
#                           the keys (ctrl+a ctrl+c unless given)
#   report pass|fail NAME   prints the outcome and counts it
#   expect_text NAME EXPECTED ACTUAL
#                           reports whether the two are the same, and
#                           where not, the first character where they part
#                           as code points
#   summary                 prints the counts; exits 1 when anything failed
#
# A test that set -e stops, on a command's status it did not expect, says
# where, with which status and which command, rather than ending without a
# FAIL line (an installer that returned 12, say): also inside a function
# (errtrace), and only where set -e is in force, so that a command that fails
# inside $(...), which goes on there, says nothing.
passes=0
failures=0
set -o errtrace
# shellcheck disable=SC2154 # the trap's own variable, set as it starts
trap 'stopped_with=$?; [[ $- != *e* ]] ||
    echo "FAIL: stopped with status $stopped_with at line $LINENO of ${BASH_SOURCE[0]##*/}:" \
        "$(sed -n "${LINENO}s/^ *//p" "${BASH_SOURCE[0]}" 2>/dev/null)" >&2' ERR

# The tests are registered whatever is installed, so that none goes missing
# unnoticed; one whose tools are absent says which and is skipped, except in
# CI, where make test has installed them all.
require() {
    local test=$1 tool missing=
    shift
    for tool in "$@"; do
        case $tool in
        /*) [ -x "$tool" ] || missing="$missing $tool" ;;
        *) command -v "$tool" >/dev/null || missing="$missing $tool" ;;
        esac
    done
    [ -z "$missing" ] || skip "$test" "not installed (make deps installs them):$missing"
}

# The reason on a line "SKIP: ...", which make test's summary repeats.
skip() {
    if [ "${CI:-}" = true ]; then
        echo "$2"
        echo "FAIL: CI runs the $1 test, never skips it"
        exit 1
    fi
    echo "SKIP: $2"
    exit 77
}

# In a PID namespace everything the test starts, also what daemonises itself,
# ends when its first process ends, however that ends: the kernel kills the
# rest, and unshare --kill-child passes on a SIGKILL sent to unshare (ctest's
# time-out) to that first process. It also hides other runs' processes, and
# those of the person at the machine, from programs that allow one instance.
# Its X servers are its own too: an X server listens on an abstract socket,
# which belongs to a network namespace, and on a file in /tmp/.X11-unix,
# which here is a folder of the namespace's own. No other run, nor a desktop
# session on the machine, can then reach a display the test starts, nor the
# test another's; the display numbers, taken by lock files in /tmp, stay
# apart. Inside, only the loopback interface is up.
# Where not root, a user namespace of its own grants the namespaces.
# Where none can be made (a plain chroot, many containers), the script runs
# under the subreaper ($VIKOREL_SUBREAPER, built with the tests): what it
# starts stays below it, also what daemonises itself, and is ended with it.
isolate() {
    local or_exit_trap=
    [ "$1" = --or-exit-trap ] && or_exit_trap=1 && shift
    if [ -n "${VIKOREL_ISOLATED:-}" ]; then
        [ "$VIKOREL_ISOLATED" = namespace ] && [ "$$" -eq 1 ] && own_network_and_x_sockets
        return 0
    fi
    local user=()
    [ "$(id -u)" -eq 0 ] || user=(--user --map-root-user)
    if unshare "${user[@]}" --fork --pid --mount-proc --net true 2>/dev/null; then
        echo "isolated in a PID and network namespace of its own" >&2
        VIKOREL_ISOLATED=namespace exec unshare "${user[@]}" --fork --pid --mount-proc --net --kill-child \
            bash "$@"
    fi
    if [ -x "${VIKOREL_SUBREAPER:-}" ]; then
        echo "no PID namespace can be made here: isolated by a subreaper, which ends what the test leaves" >&2
        VIKOREL_ISOLATED=subreaper exec "$VIKOREL_SUBREAPER" bash "$@"
    fi
    if [ -n "$or_exit_trap" ]; then
        echo "no PID namespace here: what the test starts is stopped by its exit trap only" >&2
        VIKOREL_ISOLATED=exit-trap
        return 0
    fi
    echo "FAIL: cannot make a PID namespace here (unshare ${user[*]} --fork --pid --mount-proc --net)," \
        "and no subreaper (VIKOREL_SUBREAPER) to fall back on"
    exit 1
}

# The loopback interface up (a test's own servers listen there), with no
# tool but Python's standard library (ip may not be installed): SIOCSIFFLAGS
# with IFF_UP | IFF_LOOPBACK | IFF_RUNNING. An empty /tmp/.X11-unix of the
# mount namespace's own.
own_network_and_x_sockets() {
    /usr/bin/python3 -c '
import fcntl, socket, struct
with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
    fcntl.ioctl(s, 0x8914, struct.pack("16sH22x", b"lo", 0x1 | 0x8 | 0x40))' || {
        echo "FAIL: the namespace's loopback interface cannot be brought up"
        exit 1
    }
    mkdir -p /tmp/.X11-unix
    mount -t tmpfs -o mode=1777 vikorel-x11 /tmp/.X11-unix || {
        echo "FAIL: cannot give the namespace an X socket folder of its own"
        exit 1
    }
}

# Every process below the given one, the deepest first.
descendants_of() {
    local child
    for child in $(pgrep -P "$1"); do
        descendants_of "$child"
        echo "$child"
    done
}

# Ends every process the isolated script started. In a namespace only its
# first process may: elsewhere kill -1 would reach every process this user
# may signal. Under the subreaper, whatever daemonised itself is a child of
# this shell too; with only an exit trap, what daemonised itself is lost.
stop_everything() {
    disown -a # ended on purpose: no "Killed" line for each
    case ${VIKOREL_ISOLATED:-} in
    namespace) [ $$ -eq 1 ] && kill -KILL -1 2>/dev/null ;;
    subreaper | exit-trap) stop_descendants ;;
    esac
    return 0
}

# Processes may start others while they are ended: three rounds.
stop_descendants() {
    local left
    for _ in 1 2 3; do
        left=$(descendants_of $$)
        [ -z "$left" ] && break
        # shellcheck disable=SC2086 # a list of process IDs
        kill -KILL $left 2>/dev/null || true # some have ended meanwhile
    done
    return 0
}

clean_up_at_exit() {
    # shellcheck disable=SC2154 # $work is the sourcing script's
    chmod 700 "$work"
    trap 'stop_everything; rm -rf "$work"' EXIT
    trap 'exit 130' INT TERM
}

start_xvfb() {
    # shellcheck disable=SC2154 # $work is the sourcing script's
    Xvfb -displayfd 1 -screen 0 "$1" -nolisten tcp >"$work/display" 2>/dev/null &
    wait_for test -s "$work/display" || {
        echo "FAIL: Xvfb did not start within ten seconds"
        exit 1
    }
    DISPLAY=":$(head -1 "$work/display")"
    export DISPLAY
}

# A step that hangs (an X server that stopped answering, a machine under
# heavy load) says which it was, instead of leaving ctest's time-out to end
# the whole test unexplained.
bounded() {
    local seconds=$1 step=$2 status=0
    shift 2
    timeout --kill-after=5 "$seconds" "$@" || status=$?
    [ "$status" -eq 124 ] || [ "$status" -eq 137 ] &&
        echo "timed out after ${seconds}s: $step ($*)" >&2
    return "$status"
}

# A window that closes while xdotool walks the window tree makes it fail
# (BadWindow): the search is then made again, within the same bound. Of
# several, the first, or with "newest" the last that was mapped (a message
# box above its owner).
find_window() {
    local until=$((SECONDS + $1)) found pick="head"
    [ "${3:-}" = newest ] && pick="tail"
    while [ "$SECONDS" -lt "$until" ]; do
        found=$(timeout --kill-after=5 $((until - SECONDS)) \
            xdotool search --sync --onlyvisible --name "$2" 2>/dev/null | "$pick" -1) || true
        if [ -n "$found" ]; then
            echo "$found"
            return 0
        fi
        sleep 0.05
    done
    echo "timed out after $1s: waiting for a window named $2" >&2
    return 1
}

close_window() {
    # Debian's own Python, which python3-xlib is installed for.
    bounded 10 "closing window $1" /usr/bin/python3 - "$1" <<'PYTHON'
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
}

deadline=
wait_for() {
    for _ in $(seq 200); do
        "$@" && return 0
        [ -n "$deadline" ] && [ "$SECONDS" -ge "$deadline" ] && break
        sleep 0.05
    done
    echo "gave up waiting (ten seconds, or the test's deadline) for: $*" >&2
    return 1
}

# Waits until the program has taken over the clipboard, for at most twenty
# seconds: once it has answered Ctrl+C, every key sent before has been handled.
# Other keys may copy instead (a menu's item). The xclip that holds the
# marker stays in the background until another program takes the clipboard:
# its output goes nowhere, or a caller's $(...) would wait for it for ever.
copy_focused_control() {
    local marker="not copied $RANDOM$RANDOM" copied until=$((SECONDS + 20)) keys=("$@")
    [ "${#keys[@]}" -gt 0 ] || keys=(ctrl+a ctrl+c)
    printf '%s' "$marker" |
        bounded 10 "putting a marker on the clipboard" xclip -selection clipboard >/dev/null
    bounded 10 "copying the focused control (${keys[*]})" xdotool key "${keys[@]}"
    # Each read has a bound of its own: an owner of the clipboard that does
    # not answer would hold xclip for ever. A read that fails (no owner for
    # a moment) is tried again.
    while [ "$SECONDS" -lt "$until" ]; do
        if copied=$(timeout --kill-after=1 2 xclip -o -selection clipboard 2>/dev/null) &&
            [ "$copied" != "$marker" ]; then
            printf '%s' "$copied"
            return
        fi
        sleep 0.05
    done
    echo "timed out after 20s: the focused control's text never reached the clipboard" >&2
    printf '(nothing copied)'
}

# For at most ten seconds; one that has not ended then is killed.
await_program() {
    bounded 10 "waiting for the program to end" tail --pid="$1" -f /dev/null || kill -KILL "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null
}

send_keys() {
    local step=$1 key
    shift
    for key; do
        case $key in
        type:*) bounded 10 "$step: typing ${key#type:}" xdotool type --delay 20 "${key#type:}" ;;
        *) bounded 10 "$step: pressing $key" xdotool key --delay 20 "$key" ;;
        esac
    done
}

report() {
    if [ "$1" = pass ]; then
        echo "PASS: $2"
        passes=$((passes + 1))
    else
        echo "FAIL: $2"
        failures=$((failures + 1))
    fi
}

expect_text() { # name, expected, actual
    if [ "$3" = "$2" ]; then
        report pass "$1"
    elif [ -z "$2" ] || [ -z "$3" ]; then
        report fail "$1: expected '$2', got '$3'"
    else
        report fail "$1: expected '$2', got '$3'$(first_difference "$2" "$3")"
    fi
}

# Where two texts part, as code points: two that look the same (a Latin a
# and a Cyrillic а, a blank and a no-break space) are told apart.
first_difference() { # expected, actual
    local LC_ALL=C.UTF-8 at=0
    while [ "$at" -lt "${#1}" ] && [ "$at" -lt "${#2}" ] && [ "${1:at:1}" = "${2:at:1}" ]; do
        at=$((at + 1))
    done
    printf '; from character %d on: expected %s, got %s' $((at + 1)) \
        "$(code_point "${1:at:1}")" "$(code_point "${2:at:1}")"
}
code_point() { # a character, or nothing
    if [ -z "$1" ]; then printf 'the end'; else printf "U+%04X '%s'" "'$1" "$1"; fi
}

summary() {
    echo "$passes passed, $failures failed"
    [ "$failures" -eq 0 ] || exit 1
}
