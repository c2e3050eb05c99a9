#!/usr/bin/env bash
# A window manager on a test's X display, as a desktop runs it:
#   tools/lib/window-manager.sh openbox|kwin FOLDER
# On DISPLAY, with its settings and log (FOLDER/window-manager.log) in
# FOLDER; prints "ready" once it manages windows (it has announced itself on
# the root window), and runs until it gets SIGTERM, when it stops it.
#   openbox  openbox, without a session manager
#   kwin     KWin on X11 (kwin_x11), without compositing
# Now and then KWin starting on a new display hangs before it manages (seen
# once in about twelve starts), which is KWin's and no fault of a window's:
# one that has not announced itself in 30 s is started once more, and a
# line "FLAKY=what failed the first time" before "ready" says so.
set -euo pipefail
source "$(dirname "$0")/usage.sh"
usage="tools/lib/window-manager.sh openbox|kwin FOLDER"
needs_arguments "$usage" 2 2 $#
needs_one_of "$usage" "the window manager" "$1" openbox kwin
needs_directory "$usage" "the folder" "$2"
needs_environment "$usage" DISPLAY XDG_RUNTIME_DIR
kind=$1 folder=$(realpath "$2")
log=$folder/window-manager.log
export XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
source "$(dirname "$0")/bring-up.sh"

announced() {
    timeout 5 xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}

start() {
    case $kind in
    openbox) openbox --sm-disable >>"$log" 2>&1 & ;;
    kwin) KWIN_COMPOSE=N kwin_x11 --replace >>"$log" 2>&1 & ;;
    esac
    started=($!)
    poll_for 30 announced
}

if ! start; then
    stop_started
    echo "FLAKY=$kind started only the second time; the first did not announce itself within 30 s"
    start || {
        echo "FAIL: $kind did not start: twice it did not announce itself within 30 s; its log ends:" >&2
        tail -15 "$log" >&2
        exit 1
    }
fi
echo ready
wait "${started[0]}" || true
echo "FAIL: $kind ended before it was asked to; its log ends:" >&2
tail -15 "$log" >&2
exit 1
