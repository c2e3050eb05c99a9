#!/usr/bin/env bash
# The calculation's and the window's tests, cross-built, run by ctest through
# Wine (CMAKE_CROSSCOMPILING_EMULATOR: windows/wine-run.sh).
source "$PROJECT/windows/tests/lib.sh"
# The offscreen platform draws text with FreeType from this folder.
if QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu ctest --test-dir "$OUT/build" --output-on-failure; then
    report pass "ctest under Wine"
else
    report fail "ctest under Wine"
fi
summary
