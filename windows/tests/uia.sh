#!/usr/bin/env bash
# A screen reader's view through UI Automation: windows/tests/UiaClient.cpp, a
# client cross-built with the program, reads every element's control type
# and name, and, where this Wine carries them, values and the focus (README:
# what Wine cannot carry).
# shellcheck source=windows/tests/lib.sh
source "$(dirname "$0")/lib.sh"
exe=$RELEASE/vikorel.exe
uia() { wine "$OUT/build/uia_client.exe" "$@" 2>&1 | tr -d '\r'; }
start_program "$exe"
uia tree >"$WORK/uia-tree"
sed 's/^/  /' "$WORK/uia-tree"
for element in 'Spinner "Zadaj deň."' 'Spinner "Zadaj mesiac."' 'Spinner "Zadaj rok."' \
    'Button "Zvýš deň"' 'Button "Zníž deň"' 'Edit "Deň v týždni"' 'Button "Počítaj"' \
    'Edit "Informácie a správy"'; do
    if grep -qF "$element" "$WORK/uia-tree"; then report pass "UI Automation: $element"; else
        report fail "UI Automation: $element"; fi
done
# Where this Wine delivers a value or a focus change, it must be right;
# where it delivers none, that is said (see README: what Wine cannot carry).
expect_value() { # element, expected value, tree
    local line
    line=$(grep -F "$1 = " <<<"$3" | head -1)
    case $line in
    *"= (no value)") echo "  not carried by this Wine: the value of $1" ;;
    *) expect_text "UI Automation: the value of $1" "$1 = $2" "$line" ;;
    esac
}
expect_value 'Spinner "Zadaj deň."' 1 "$(cat "$WORK/uia-tree")"
expect_value 'Spinner "Zadaj rok."' 1900 "$(cat "$WORK/uia-tree")"
uia focus | sed 's/^/  focus at start: /'
wine "$OUT/build/uia_client.exe" watch >"$WORK/uia-focus" 2>&1 &
watcher=$!
wait_for grep -q watching "$WORK/uia-focus" || true
send_keys uia type:15 Tab type:3 Tab type:2026 Return
if wait_for grep -q 'Zadaj rok' "$WORK/uia-focus"; then
    report pass "UI Automation: the focus moves from field to field"
else
    echo "  not carried by this Wine: no focus-changed event reached the client"
fi
kill "$watcher" 2>/dev/null || true
wait "$watcher" 2>/dev/null || true
tr -d '\r' <"$WORK/uia-focus" | sed 's/^/  /'
expect_value 'Edit "Deň v týždni"' "nedeľa" "$(uia tree)"
close_program

summary
