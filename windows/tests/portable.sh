#!/usr/bin/env bash
# The program from the portable zip, driven by real X key events: a date and
# Enter, a rejection, Alt+P, the window closed with exit status 0.
# Screenshots in build/windows/screenshot-*.png.
# shellcheck source=windows/tests/lib.sh
source "$(dirname "$0")/lib.sh"
rm -rf "$WORK/portable"
unzip -q "$RELEASE/vikorel-$VERSION-windows.zip" -d "$WORK/portable"
exe=$WORK/portable/Vikorel/vikorel.exe
start_program "$exe"
if [ -n "$window" ]; then report pass "the window opens"; else report fail "the window opens"; fi
# From the day field: 3 Tabs reach the result field, 5 the info box.
send_keys portable type:15 Tab type:3 Tab type:2026 Return
send_keys portable Tab
expect_text "15.3.2026 and Enter: the weekday" "nedeľa" "$(copy_focused_control)"
import -window "$window" "$OUT/screenshot-weekday.png"
send_keys portable shift+Tab shift+Tab shift+Tab ctrl+a type:30 Tab ctrl+a type:2 Tab ctrl+a type:2001 Return
send_keys portable Tab Tab Tab
expect_text "30.2.2001 and Enter: the rejection in the info box" \
    "Nie je to priestupný rok, február má 28 dní." "$(copy_focused_control)"
import -window "$window" "$OUT/screenshot-rejection.png"
send_keys portable shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab ctrl+a type:24 Tab ctrl+a type:12 \
    Tab ctrl+a type:2003 alt+p
send_keys portable Tab
expect_text "24.12.2003 and Alt+P: the weekday" "streda" "$(copy_focused_control)"
close_program
expect_text "the window closed: exit status 0" 0 "$exit_status"
summary
