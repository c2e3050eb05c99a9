#!/usr/bin/env bash
# Start-up of the program against two yardsticks, a bare Qt window of one label
# and a window of stock widgets with the same seven controls, side by side in
# one run on a fresh Xvfb display (see bench/StartupBench.cpp):
#   bench/startup.sh BUILD_DIR [runs] [callgrind runs]
set -euo pipefail
source "$(dirname "$0")/../tools/lib/usage.sh"
usage="bench/startup.sh BUILD_DIR [RUNS] [CALLGRIND_RUNS]"
needs_arguments "$usage" 1 3 $#
needs_program "$usage" "the build's program" "$1/vikorel"
for count in "${@:2}"; do [[ $count =~ ^[1-9][0-9]*$ ]] || refuse "$usage" "not a number of runs: '$count'"; done
build=$(realpath "$1")
runs=${2:-30}
callgrind_runs=${3:-5}
work=$(mktemp -d)
trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
DISPLAY=":$(head -1 "$work/display")"
export DISPLAY
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$build/bench/startup_bench" "$runs" "$callgrind_runs" \
    "$build/vikorel" "$build/bench/bare_window" "$build/bench/stock_window"
