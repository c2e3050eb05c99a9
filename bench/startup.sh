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
source "$(dirname "$0")/../tools/lib/checks.sh"
# Its display its own, and nothing it starts outlives it.
isolate "$0" "$@"
build=$(realpath "$1")
runs=${2:-30}
callgrind_runs=${3:-5}
work=$(mktemp -d)
clean_up_at_exit
start_xvfb 1024x768x24
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb
mkdir -m 700 "$XDG_RUNTIME_DIR"

"$build/bench/startup_bench" "$runs" "$callgrind_runs" \
    "$build/vikorel" "$build/bench/bare_window" "$build/bench/stock_window"
