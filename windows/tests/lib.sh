# shellcheck shell=bash
# What the Windows tests share; each test sources it. ctest gives PROJECT,
# OUT (build/windows), RELEASE (its downloads) and VERSION; the session
# (session.sh) has set up WORK (a scratch folder of the run), DISPLAY and
# WINEPREFIX
# and tools/lib/checks.sh gives report, expect_text, summary, wait_for,
# send_keys, copy_focused_control, find_window and close_window.
#   start_program EXE       starts it through Wine; $window, $program_pid
#   close_program           closes the window as a window manager's close
#                           button does; its exit status in $exit_status
#   find_program_window     the program's window, once it shows, in $window
#   expect_weekday NAME     types 15.3.2026 and Enter into the program's
#                           window and expects "nedeľa"
#   left_of_vikorel         prints every file and folder named Vikorel on
#                           drive C: (but in Windows' own folder) and every
#                           registry line that names it: nothing, once
#                           uninstalled
#   installer_exit NAME     the installer's exit status of that name, as
#                           docs/windows.md documents it (program-running,
#                           earlier-kept, not-written, later-installed)
#   expect_same_file NAME EXPECTED_FILE ACTUAL_FILE
#   size_within NAME FILE MOST_MB
#   same_but_checksum A B   the two files are the same, but for the PE
#                           header's checksum and the zeros that pad the
#                           file to 8 bytes (both of which signing adds)
#
# Run by hand, outside the session, a test refuses before it touches
# anything: with PROJECT or WINEPREFIX empty, each path it writes would be
# one at the root of the file system.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../tools/lib/usage.sh"
test_name=${0##*/}
usage="windows/tests/$test_name, in the Wine session: windows/run.sh test PROJECT_DIR -R windows_${test_name%.sh}"
needs_arguments "$usage" 0 0 $#
needs_environment "$usage" PROJECT OUT RELEASE VERSION WORK WINEPREFIX DISPLAY
needs_directory "$usage" "PROJECT" "$PROJECT"
needs_directory "$usage" "RELEASE" "$RELEASE"
needs_directory "$usage" "WORK" "$WORK"
needs_directory "$usage" "WINEPREFIX" "$WINEPREFIX"
source "$PROJECT/tools/lib/checks.sh"

# A test starts nothing that outlives it: what it leaves running (a program
# it started, a watcher) would also hold ctest's output pipe, and ctest would
# wait for it.
trap stop_descendants EXIT

program_pid=
window=
start_program() { # the .exe
    wine "$1" 2>>"$WORK/program.log" &
    program_pid=$!
    find_program_window
    [ -n "$window" ] && timeout 10 xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# The program's window in $window, once it shows (empty after 90 s).
find_program_window() {
    window=$(find_window 90 '^Vikorel$') || true
}

# shellcheck disable=SC2034 # exit_status is read by the test that called this
close_program() {
    if [ -z "$window" ]; then # it never showed: reported already
        kill "$program_pid" 2>/dev/null || true
        wait "$program_pid" 2>/dev/null || true
        exit_status=none
        return
    fi
    close_window "$window"
    exit_status=0
    wait "$program_pid" || exit_status=$?
}

# The installer's and the uninstaller's exit statuses of their own, as
# docs/windows.md gives them to deployment scripts: a contract, held here as
# written there, not read from installer.nsi, which could renumber one onto
# NSIS's own 1 (cancelled) or 2 (stopped) unseen.
declare -A installer_exits=(
    [program-running]=10 # a running Vikorel holds the files
    [earlier-kept]=11    # the earlier installation could not be removed
    [not-written]=12     # the program's files could not be written
    [later-installed]=13 # a later version is installed
)
installer_exit() { echo "${installer_exits[$1]}"; }

expect_weekday() { # name
    send_keys "$1" type:15 Tab type:3 Tab type:2026 Return Tab
    expect_text "$1: 15.3.2026 is nedeľa" "nedeľa" "$(copy_focused_control)"
}

# The registry as Wine holds it, exported: its files lag behind by seconds.
left_of_vikorel() {
    find "$WINEPREFIX/drive_c" -path "$WINEPREFIX/drive_c/windows" -prune -o -iname '*vikorel*' -print
    wine regedit /E "$(winepath -w "$WORK/registry.reg")" 2>/dev/null
    iconv -f UTF-16 -t UTF-8 "$WORK/registry.reg" | tr -d '\r' | grep -i -B3 vikorel || true
}


expect_same_file() { # name, expected file, actual file
    if cmp -s "$2" "$3"; then report pass "$1"; else report fail "$1"; fi
}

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
