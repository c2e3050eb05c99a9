# What the Windows tests share; each test sources it. windows/test.sh has
# set up the display, the Wine prefix and the environment (exported):
#   PROJECT, OUT (build/windows), RELEASE (its downloads), VERSION, WORK
#   (a scratch folder of the run), DISPLAY, WINEPREFIX
# and tests/checks.sh gives report, summary, wait_for, copy_focused_control.
#   start_program EXE       starts it through Wine; $window, $program_pid
#   close_program           closes the window as a window manager's close
#                           button does; its exit status in $exit_status
#   keys WORD...            xdotool: type:TEXT types, anything else is a key
#   tabs N                  presses Tab N times
#   expect_text NAME EXPECTED ACTUAL
#   size_within NAME FILE MOST_MB
#   same_but_checksum A B   the two files are the same, but for the PE
#                           header's checksum and the zeros that pad the
#                           file to 8 bytes (both of which signing adds)
set -euo pipefail
source "$PROJECT/tests/checks.sh"

program_pid=
window=
start_program() { # the .exe
    wine "$1" 2>>"$WORK/program.log" &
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

size_within() { # name, file, most MB
    local bytes
    bytes=$(stat -c %s "$2")
    if awk -v bytes="$bytes" -v most="$3" 'BEGIN { exit !(bytes <= most * 1000 * 1000) }'; then
        report pass "$1: $bytes bytes, at most $3 MB"
    else
        report fail "$1: $bytes bytes, more than $3 MB"
    fi
}

same_but_checksum() { # a.exe, b.exe
    python3 - "$1" "$2" <<'PYTHON'
import struct, sys
a, b = (bytearray(open(path, "rb").read()) for path in sys.argv[1:])
for data in (a, b):
    checksum = struct.unpack_from("<I", data, 0x3C)[0] + 24 + 64  # in the optional header
    data[checksum:checksum + 4] = b"\0\0\0\0"
    data.extend(b"\0" * (-len(data) % 8))
sys.exit(a != b)
PYTHON
}
