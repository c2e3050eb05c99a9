#!/usr/bin/env bash
# Start-up of the program against two yardsticks, a bare Qt window of one label
# and a window of stock widgets with the same seven controls, side by side in
# one run on a fresh Xvfb display (see bench/StartupBench.cpp):
#   bench/startup.sh BUILD_DIR [runs] [callgrind runs]
set -euo pipefail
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
