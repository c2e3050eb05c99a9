#!/usr/bin/env bash
# Start-up of the program against a bare Qt window of one label, side by side
# in one run under Xvfb: time until the window is mapped, CPU time, peak memory.
#   bench/startup.sh build/vikorel build/bench/bare_window [runs]
set -euo pipefail
program=$(realpath "$1")
bare=$(realpath "$2")
runs=${3:-20}
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb=$!
until [ -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"

# One start: prints milliseconds to mapped, CPU seconds, peak KiB.
measure() {
    local binary=$1 title=$2
    local start end
    start=$(date +%s%N)
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$binary" 2>/dev/null &
    local pid=$!
    # xdotool's own --sync polls only every half second.
    until xdotool search --onlyvisible --name "^$title\$" >/dev/null 2>&1; do sleep 0.005; done
    end=$(date +%s%N)
    sleep 0.2 # let it settle, so its memory is that of a window in use
    pkill -TERM -P "$pid" || true
    wait "$pid" 2>/dev/null || true
    read -r user system peak < <(tail -1 "$work/time") # after "Command terminated by signal"
    echo "$(((end - start) / 1000000)) $(echo "$user + $system" | bc -l) $peak"
}

for _ in $(seq "$runs"); do
    measure "$program" Vikorel >>"$work/program"
    measure "$bare" Bare >>"$work/bare"
done

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
report() {
    local column=$1 name=$2
    local p b
    p=$(cut -d' ' -f"$column" "$work/program" | median)
    b=$(cut -d' ' -f"$column" "$work/bare" | median)
    printf '%-22s %10s %10s %8.2f\n' "$name" "$p" "$b" "$(echo "$p / $b" | bc -l)"
}
echo "median of $runs starts    Vikorel  bare window  ratio"
report 1 "time to mapped (ms)"
report 2 "CPU time (s)"
report 3 "peak memory (KiB)"
