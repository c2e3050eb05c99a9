#!/usr/bin/env bash
# Smoke test under a real Wayland compositor: weston with its headless
# backend. The program maps its window with the app_id of its menu entry
# (APP_ID, so that the compositor gives it the launcher's icon), and ends on
# SIGTERM without a protocol error or a crash.
#   tests/wayland/run.sh build/vikorel APP_ID
# Exits 77 (skipped) only where weston is not installed, and never under CI=true.
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/wayland/run.sh PROGRAM APP_ID"
needs_arguments "$usage" 2 2 $#
needs_program "$usage" "the program" "$1"
source "$(dirname "$0")/../../tools/lib/checks.sh"
require Wayland weston
isolate "$0" "$@"
program=$(realpath "$1")
app_id=$2
work=$(mktemp -d)
clean_up_at_exit
client=
export XDG_RUNTIME_DIR=$work
unset DISPLAY

weston --backend=headless-backend.so --no-config --idle-time=0 --socket=vikorel-test \
    >"$work/weston.log" 2>&1 &
weston=$!
if ! wait_for test -S "$work/vikorel-test"; then
    echo "FAIL: weston could not start a headless compositor here:"
    tail -5 "$work/weston.log"
    exit 1
fi

WAYLAND_DISPLAY=vikorel-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 "$program" \
    >"$work/client.log" 2>&1 &
client=$!

# Mapped: a buffer attached (libwayland 1.23 writes interface#id, earlier ones interface@id) to the surface after the compositor's first configure was acknowledged.
mapped() {
    awk '/xdg_surface[@#][0-9]+\.ack_configure/ { acked = 1 }
         acked && /wl_surface[@#][0-9]+\.attach\(wl_buffer[@#]/ { found = 1 }
         END { exit !found }' "$work/client.log"
}
if wait_for mapped; then report pass "the window is mapped"; else report fail "the window is mapped"; fi
if grep -qF "set_app_id(\"$app_id\")" "$work/client.log"; then
    report pass "its app_id is $app_id"
else
    report fail "its app_id is $app_id: $(grep -o 'set_app_id([^)]*)' "$work/client.log")"
fi
if grep -q 'xdg_toplevel[@#][0-9]*\.set_title("Vikorel")' "$work/client.log"; then
    report pass "its title is Vikorel"
else
    report fail "its title is Vikorel"
fi

kill -TERM "$client"
status=0
await_program "$client" || status=$?
client=
if [ "$status" -eq 143 ]; then
    report pass "it ends on SIGTERM"
else
    report fail "it ends on SIGTERM (exit status $status)"
fi
if grep -qE 'wl_display[@#]1\.error|protocol error|QFATAL|Segmentation' "$work/client.log"; then
    report fail "no protocol error: $(grep -m1 -E 'error|QFATAL|Segmentation' "$work/client.log")"
else
    report pass "no protocol error"
fi
kill -0 "$weston" 2>/dev/null && report pass "the compositor still runs" ||
    report fail "the compositor still runs"

summary
