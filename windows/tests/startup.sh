#!/usr/bin/env bash
# Start-up under Wine: the start-up benchmark's driver times the program and
# the stock-widget window, built the same way, started alternately.
# shellcheck source=windows/tests/lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck disable=SC2046 # pkg-config's flags, one word each
g++ -std=c++20 -O2 "$PROJECT/bench/StartupBench.cpp" -o "$WORK/startup_bench" \
    $(pkg-config --cflags --libs xcb xcb-damage)
for program in vikorel stock_window; do
    printf '#!/bin/sh\nexec wine %s\n' "$OUT/build/$program.exe" >"$WORK/$program"
    chmod +x "$WORK/$program"
done
if "$WORK/startup_bench" "${VIKOREL_STARTUP_RUNS:-20}" 0 "$WORK/vikorel" "$WORK/stock_window"; then
    report pass "start-up benchmark"
else
    report fail "start-up benchmark"
fi
summary
