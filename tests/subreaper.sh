#!/usr/bin/env bash
# The subreaper, which isolates the desktop tests where no PID namespace can
# be made: it returns the command's exit status, and ends what the command
# left running, also a process that daemonised itself into a session of its
# own.
#   tests/subreaper.sh SUBREAPER
set -euo pipefail
source "$(dirname "$0")/../tools/lib/usage.sh"
usage="tests/subreaper.sh SUBREAPER"
needs_arguments "$usage" 1 1 $#
needs_program "$usage" "the subreaper" "$1"
subreaper=$1
source "$(dirname "$0")/../tools/lib/checks.sh"
marker="sleep 3$$.5"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
timeout 20 "$subreaper" bash -c "(setsid $marker &) ; $marker & exit 3" || status=$?
if [ "$status" -eq 3 ]; then report pass "the command's exit status"; else
    report fail "the command's exit status: expected 3, got $status"; fi
if pgrep -f "^$marker" >/dev/null; then
    report fail "what the command left running was ended: $(pgrep -af "^$marker")"
    pkill -f "^$marker"
else
    report pass "what the command left running was ended, the daemon too"
fi

# A SIGTERM reaches the command, whose own clean-up then runs.
"$subreaper" bash -c "trap 'echo cleaned up; exit 5' TERM; $marker & wait" >"$scratch/output" &
wait_for pgrep -f "^$marker" >/dev/null
kill -TERM $!
status=0
wait $! || status=$?
if [ "$status" -eq 5 ] && grep -q "cleaned up" "$scratch/output"; then
    report pass "SIGTERM reaches the command's clean-up"
else
    report fail "SIGTERM reaches the command's clean-up: status $status"
fi
if pgrep -f "^$marker" >/dev/null; then report fail "nothing left after SIGTERM"; else
    report pass "nothing left after SIGTERM"; fi

# A desktop test as isolate runs it where no PID namespace can be made: its
# exit trap ends what it started, under set -e, and keeps its exit status.
cat >"$scratch/isolated.sh" <<SCRIPT
set -euo pipefail
source "$(realpath "$(dirname "$0")/../tools/lib/checks.sh")"
trap 'stop_everything' EXIT
$marker &
(setsid $marker &)
wait_for pgrep -f "^$marker" >/dev/null
SCRIPT
status=0
VIKOREL_ISOLATED=subreaper timeout 20 "$subreaper" bash "$scratch/isolated.sh" || status=$?
if [ "$status" -eq 0 ] && ! pgrep -f "^$marker" >/dev/null; then
    report pass "a test isolated by the subreaper ends what it started and keeps its status"
else
    report fail "a test isolated by the subreaper: status $status, left: $(pgrep -af "^$marker" || true)"
    pkill -f "^$marker" || true
fi
summary
