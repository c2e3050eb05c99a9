# shellcheck shell=bash
# What the bring-up scripts beside it share (compositor.sh, screen-reader.sh,
# window-manager.sh):
# the programs they started, ended with them. Source it:
#   started+=(PID)          each program the script starts, in order
#   stop_started            SIGTERM to each, then for each up to ten seconds'
#                           wait, and SIGKILL to one still running
#   poll_for SECONDS COMMAND...
#                           polls the command every tenth of a second for at
#                           most SECONDS; fails when it never succeeds
# Sourcing it also makes SIGTERM and SIGINT end the script with status 0,
# its EXIT trap calling stop_started, which then calls stop_also where the
# script has one (for what a program started in the background itself).
started=()
stop_started() {
    local pid
    for pid in "${started[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${started[@]}"; do
        timeout 10 tail --pid="$pid" -f /dev/null || kill -KILL "$pid" 2>/dev/null || true
    done
    ! declare -F stop_also >/dev/null || stop_also
}
trap stop_started EXIT
trap 'exit 0' TERM INT

poll_for() {
    local until=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$until" ] || return 1
        sleep 0.1
    done
}
