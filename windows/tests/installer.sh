#!/usr/bin/env bash
# The installer: a silent install puts the program, its licence and the
# notices into Program Files with a Start-menu entry and an entry in
# Add/Remove Programs; the installed program computes a date; a silent
# uninstall leaves nothing of Vikorel behind.
# shellcheck source=windows/tests/lib.sh
source "$(dirname "$0")/lib.sh"
wine "$RELEASE/vikorel-$VERSION-setup.exe" /S
installed="$WINEPREFIX/drive_c/Program Files/Vikorel"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vikorel'
expect_text "installed into Program Files: the program, its licence, the notices, the uninstaller" \
    "LICENSE.txt THIRD-PARTY-NOTICES.txt uninstall.exe vikorel.exe" "$(ls "$installed" | LC_ALL=C sort | xargs)"
for file in vikorel.exe LICENSE.txt THIRD-PARTY-NOTICES.txt; do
    expect_same_file "installed $file is the download's" "$RELEASE/$file" "$installed/$file"
done
[ -f "$start_menu/Vikorel.lnk" ] && report pass "a Start-menu entry" || report fail "a Start-menu entry"
if wine reg query "$uninstall_key" /reg:64 >"$WORK/reg" 2>/dev/null; then
    tr -d '\r' <"$WORK/reg" | sed -n 's/^ *\(DisplayName\|DisplayVersion\|UninstallString\)/  \1/p'
    report pass "registered in Add/Remove Programs"
else
    report fail "registered in Add/Remove Programs"
fi
expect_text "Add/Remove Programs shows version $VERSION" "$VERSION" \
    "$(tr -d '\r' <"$WORK/reg" 2>/dev/null | sed -n 's/^ *DisplayVersion *REG_SZ *//p')"
# Add/Remove Programs shows the size the entry gives, in KiB: the folder's.
estimated=$(tr -d '\r' <"$WORK/reg" | sed -n 's/^ *EstimatedSize *REG_DWORD *//p')
folder_kib=$(($(du -s --apparent-size --block-size=1 "$installed" | cut -f1) / 1024))
if [ -n "$estimated" ] && [ $((estimated)) -gt 0 ] &&
    [ $((estimated - folder_kib)) -le 8 ] && [ $((folder_kib - estimated)) -le 8 ]; then
    report pass "the entry's size is the folder's: $((estimated)) KiB"
else
    report fail "the entry's size is the folder's ($folder_kib KiB): '${estimated:-none}'"
fi
start_program "$installed/vikorel.exe"
expect_weekday "the installed program"
close_program
expect_text "the installed program closes with exit status 0" 0 "$exit_status"

# The uninstaller runs a copy of itself from the temporary folder and
# returns at once; that copy removes the folder, then the registry entry.
wine "$installed/uninstall.exe" /S
uninstalled() { [ ! -e "$installed" ] && ! wine reg query "$uninstall_key" /reg:64 >/dev/null 2>&1; }
wait_for uninstalled || true # what is left is reported below
left=$(left_of_vikorel)
if [ -z "$left" ]; then
    report pass "silent uninstall leaves nothing of Vikorel in Program Files, the Start menu or the registry"
else
    report fail "silent uninstall left: $left"
fi
summary
