#!/usr/bin/env bash
# Upgrades, downgrades and two kinds of installation side by side, with this
# build's installer (version N) and one built here from the same files as a
# later version N+1, whose program differs from N's by a few bytes appended
# (Windows ignores them), so that the two can be told apart:
#   - N in a folder of the user's choice, then N+1 over it while N runs:
#     silent, it fails and leaves N working; interactive, it asks the user to
#     close Vikorel and then upgrades in that folder;
#   - N+1 into another folder while N runs fails as in place, N untouched;
#   - N+1 over N, silent: the same folder, one entry, nothing of N left;
#   - N+1's uninstaller copied elsewhere and run there leaves N+1's entry;
#   - N over N+1 is refused, silent and interactive, with N+1 untouched;
#   - N+1 into another folder: the earlier one is removed;
#   - N+1 interactive with /D: the page of kinds keeps the folder given;
#   - for all users and for the current user side by side: each uninstaller
#     removes its own installation only, also the current user's started
#     in its folder without /CurrentUser;
#   - N, for all users, started over N+1 for me: refused once "for me" is
#     chosen on the page of kinds, both left as they were.
# The installer's messages are read with dialog_text (windows/tests/DialogText.cpp).
# shellcheck source=windows/tests/lib.sh
source "$(dirname "$0")/lib.sh"

source "$PROJECT/tools/lib/version.sh"
later=$(next_version "$VERSION" minor)
mkdir -p "$WORK/later"
cp "$RELEASE/LICENSE.txt" "$RELEASE/THIRD-PARTY-NOTICES.txt" "$WORK/later/"
{ cat "$RELEASE/vikorel.exe"; printf 'Vikorel %s, built for the upgrade test' "$later"; } >"$WORK/later/vikorel.exe"
makensis -V1 -DVERSION="$later" -DDIST="$WORK/later" -DLICENSE="$WORK/later/LICENSE.txt" \
    -DOUTFILE="$WORK/setup-$later.exe" "$PROJECT/windows/installer/installer.nsi"
setup_n=$RELEASE/vikorel-$VERSION-setup.exe
setup_later=$WORK/setup-$later.exe

chosen='C:\Nastroje\Vikorel'
chosen_unix=$WINEPREFIX/drive_c/Nastroje/Vikorel
for_all=HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vikorel
for_me=HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vikorel
users=$WINEPREFIX/drive_c/users/$(wine cmd /c 'echo %USERNAME%' 2>/dev/null | tr -d '\r')
my_folder=$users/AppData/Local/Programs/Vikorel
all_start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Vikorel.lnk"
my_start_menu="$users/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vikorel.lnk"

install() { # setup.exe, arguments: its exit status in $status
    status=0
    wine "$@" || status=$?
}
entry() { # key, value: the value, or nothing
    wine reg query "$1" /v "$2" /reg:64 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_SZ *//p"
}
entries() { # one line per Vikorel entry in Add/Remove Programs: where, version, folder
    local key
    for key in "$for_all" "$for_me"; do
        [ -n "$(entry "$key" DisplayVersion)" ] &&
            echo "${key%%\\*} $(entry "$key" DisplayVersion) $(entry "$key" InstallLocation)"
    done
    true
}
# The installer's window, or its message box above it, given the keyboard
# focus, which the running program's window holds.
focus_installer() {
    local window
    window=$(find_window 30 '^Inštalácia programu Vikorel' newest) &&
        bounded 10 "focusing the installer" xdotool windowfocus --sync "$window"
}
dialog() { wine "$OUT/build/dialog_text.exe" 2>/dev/null | tr -d '\r'; }
dialog_says() { dialog | grep -qF -- "$1"; }
listing() { ls "$1" 2>/dev/null | LC_ALL=C sort | xargs; }
uninstall() { # key: runs its silent uninstall as Add/Remove Programs does, and waits for its end
    local command folder
    command=$(entry "$1" QuietUninstallString)
    folder=$(entry "$1" InstallLocation)
    # shellcheck disable=SC2086 # its arguments, as the entry gives them
    wine "$(sed 's/^"\([^"]*\)".*/\1/' <<<"$command")" ${command##*\"}
    gone() { [ -z "$(entry "$1" DisplayVersion)" ] && [ ! -e "$(winepath -u "$folder")" ]; }
    wait_for gone "$1" || true # what is left is reported by the caller
}
setup_ended() { ! kill -0 "$setup_pid" 2>/dev/null; }
end_of_setup() { # the interactive installer's exit status in $status; one left waiting is ended
    wait_for setup_ended || { report fail "the installer still waits: ended"; kill "$setup_pid"; }
    status=0
    wait "$setup_pid" || status=$?
}
# After one of the two side by side is uninstalled: its folder and Start-menu
# entry gone, the other's Start-menu entry and N+1's program left.
only_one_removed() { # name, folder gone, Start-menu entry gone, Start-menu entry left, folder left
    if [ ! -e "$2" ] && [ ! -e "$3" ] && [ -e "$4" ] && cmp -s "$WORK/later/vikorel.exe" "$5/vikorel.exe"; then
        report pass "$1"
    else
        report fail "$1"
    fi
}
upgraded() { # how: N+1 in the chosen folder, and nothing else
    expect_same_file "$1: N+1's program in the chosen folder" "$WORK/later/vikorel.exe" "$chosen_unix/vikorel.exe"
    expect_text "$1: one entry in Add/Remove Programs, N+1's" "HKLM $later $chosen" "$(entries)"
    expect_text "$1: the folder holds N+1's files, no more" \
        "LICENSE.txt THIRD-PARTY-NOTICES.txt uninstall.exe vikorel.exe" "$(listing "$chosen_unix")"
    expect_text "$1: one Start-menu entry, nothing in Program Files" "$all_start_menu" \
        "$(find "$WINEPREFIX/drive_c/ProgramData" "$users" "$WINEPREFIX/drive_c/Program Files" \
            -iname '*vikorel*' | paste -sd ' ')"
}
nothing_left() { # how
    local left
    left=$(left_of_vikorel)
    if [ -z "$left" ]; then report pass "$1 leaves nothing named Vikorel"; else report fail "$1 left: $left"; fi
}

echo "-- N ($VERSION) in $chosen, then N+1 ($later) while N runs"
install "$setup_n" /S /D="$chosen"
expect_text "N installed into the folder chosen with /D" "HKLM $VERSION $chosen" "$(entries)"
start_program "$chosen_unix/vikorel.exe"
install "$setup_later" /S
expect_text "silent N+1 while N runs: fails" "$(installer_exit program-running)" "$status"
expect_same_file "silent N+1 while N runs: N's program is left" "$RELEASE/vikorel.exe" "$chosen_unix/vikorel.exe"
expect_text "silent N+1 while N runs: N's entry is left" "HKLM $VERSION $chosen" "$(entries)"
# Into another folder the earlier one is removed too, and its running
# program holds it just the same: the installer asks (silent: stops) before
# the earlier uninstaller is run, not after it has failed.
install "$setup_later" /S /D='C:\Inde\Vikorel'
expect_text "silent N+1 into another folder while N runs: fails as in place" \
    "$(installer_exit program-running)" "$status"
expect_text "silent N+1 into another folder while N runs: N's entry is left, nothing new" \
    "HKLM $VERSION $chosen" "$(entries)$(listing "$WINEPREFIX/drive_c/Inde/Vikorel")"
# The uninstaller is run in place (_?=), so that its exit status is its own.
status=0
wine "$chosen_unix/uninstall.exe" /S /AllUsers "_?=$chosen" || status=$?
expect_text "silent uninstall while N runs: fails" "$(installer_exit program-running)" "$status"
expect_text "silent uninstall while N runs: N's files are left" \
    "LICENSE.txt THIRD-PARTY-NOTICES.txt uninstall.exe vikorel.exe" "$(listing "$chosen_unix")"
expect_weekday "N, still running"
close_program

echo "-- N+1 over N whose uninstaller fails"
# An uninstaller that removes nothing and exits with 5, in place of N's.
cat >"$WORK/failing.nsi" <<NSIS
Unicode true
OutFile "$WORK/failing-uninstall.exe"
SilentInstall silent
RequestExecutionLevel user
Section
    SetErrorLevel 5
SectionEnd
NSIS
makensis -V1 "$WORK/failing.nsi"
cp "$chosen_unix/uninstall.exe" "$WORK/n-uninstall.exe"
cp "$WORK/failing-uninstall.exe" "$chosen_unix/uninstall.exe"
install "$setup_later" /S
expect_text "silent N+1 over N whose uninstaller fails: stops, saying so" "$(installer_exit earlier-kept)" "$status"
expect_same_file "N whose uninstaller fails: N's program is left" "$RELEASE/vikorel.exe" "$chosen_unix/vikorel.exe"
expect_text "N whose uninstaller fails: N's entry is left" "HKLM $VERSION $chosen" "$(entries)"
cp "$WORK/n-uninstall.exe" "$chosen_unix/uninstall.exe"

echo "-- N+1 over N, silent"
install "$setup_later" /S
expect_text "silent N+1 over N: succeeds" 0 "$status"
upgraded "silent N+1 over N"

echo "-- N+1's uninstaller copied into another folder and run there"
mkdir -p "$WINEPREFIX/drive_c/Kopia"
cp "$chosen_unix/uninstall.exe" "$WINEPREFIX/drive_c/Kopia/"
status=0
wine "$WINEPREFIX/drive_c/Kopia/uninstall.exe" /S /AllUsers '_?=C:\Kopia' || status=$?
upgraded "a copied uninstaller run elsewhere: N+1"
rm -rf "$WINEPREFIX/drive_c/Kopia"

echo "-- N over N+1: a downgrade"
install "$setup_n" /S
expect_text "silent N over N+1: refused" "$(installer_exit later-installed)" "$status"
wine "$setup_n" &
setup_pid=$!
refusal="Je nainštalovaný Vikorel $later, novší ako táto verzia $VERSION. Staršiu verziu nainštalujete, až keď novšiu odinštalujete."
wait_for dialog_says "Static: $refusal" || true
expect_text "interactive N over N+1: says why" "Static: $refusal" "$(dialog | grep -F Static:)"
send_keys upgrade Return
end_of_setup
expect_text "interactive N over N+1: refused after OK" "$(installer_exit later-installed)" "$status"
upgraded "N+1 after both refusals"
uninstall "$for_all"
nothing_left "uninstalling N+1"

echo "-- N for all users, N+1 for me; N interactive, then 'for me' chosen: a downgrade"
install "$setup_n" /S
install "$setup_later" /S /CurrentUser
side_by_side="HKLM $VERSION $(entry "$for_all" InstallLocation)
HKCU $later $(entry "$for_me" InstallLocation)"
wine "$setup_n" &
setup_pid=$!
focus_installer || true
wait_for dialog_says "Button: &Súhlasím" || true
send_keys upgrade Return # the licence: agree
# All users' installation is N's own version: the page of kinds comes.
wait_for dialog_says "Button: Nainštalovať iba pre mňa" || true
expect_text "N with N+1 mine: the page of kinds" "Clicked: Nainštalovať iba pre mňa" \
    "$(wine "$OUT/build/dialog_text.exe" --click "Nainštalovať iba pre mňa" 2>&1 | tr -d '\r')"
send_keys upgrade Return # next
wait_for dialog_says "Static: $refusal" || true
expect_text "N, 'for me' chosen over my N+1: says why" "Static: $refusal" "$(dialog | grep -F Static:)"
send_keys upgrade Return
end_of_setup
expect_text "N, 'for me' chosen over my N+1: refused after OK" "$(installer_exit later-installed)" "$status"
expect_text "N, 'for me' chosen over my N+1: both installations as they were" "$side_by_side" "$(entries)"
uninstall "$for_me"
uninstall "$for_all"
nothing_left "uninstalling both"

echo "-- N in $chosen, then N+1 interactive while N runs"
install "$setup_n" /S /D="$chosen"
start_program "$chosen_unix/vikorel.exe"
wine "$setup_later" &
setup_pid=$!
focus_installer || true
wait_for dialog_says "Button: &Súhlasím" || true
send_keys upgrade Return # the licence: agree
wait_for dialog_says "Button: Nainštalovať iba pre mňa" || true
send_keys upgrade Return # for all users, as N
wait_for dialog_says "Button: &Nainštalovať" || true
expect_text "interactive N+1: proposes N's folder" "Edit: $chosen" "$(dialog | grep -F Edit:)"
send_keys upgrade Return # install
running="Vikorel je spustený. Zatvorte ho a skúste to znova, alebo zrušte a nič sa nezmení."
wait_for dialog_says "Static: $running" || true
expect_text "interactive N+1 while N runs: asks to close Vikorel" "Static: $running" "$(dialog | grep -F Static:)"
expect_same_file "interactive N+1 while it asks: N's program is left" "$RELEASE/vikorel.exe" "$chosen_unix/vikorel.exe"
close_program
focus_installer || true
send_keys upgrade Return # try again
wait_for dialog_says "Button: &Dokončiť" || true
expect_text "interactive N+1, Vikorel closed: finished" \
    "Static: Program Vikorel $later bol nainštalovaný do vášho počítača." "$(dialog | grep -F 'bol nainštalovaný')"
send_keys upgrade Return # finish, which starts the program
end_of_setup
expect_text "interactive N+1: exit status" 0 "$status"
find_program_window
if [ -n "$window" ]; then report pass "the finish page starts N+1's program"; else
    report fail "the finish page starts N+1's program"; fi
closed() { [ -z "$(xdotool search --onlyvisible --name '^Vikorel$')" ]; }
for _ in 1 2 3; do
    closed && break
    find_program_window
    close_window "$window" 2>/dev/null || true
    wait_for closed || true
done
upgraded "interactive N+1 over N"

echo "-- N+1 again, into another folder given with /D"
earlier_unix=$chosen_unix
chosen='C:\Programy\Vikorel'
chosen_unix=$WINEPREFIX/drive_c/Programy/Vikorel
install "$setup_later" /S /D="$chosen"
upgraded "N+1 moved"
if [ ! -e "$earlier_unix" ]; then report pass "N+1 moved: the earlier folder is gone"; else
    report fail "N+1 moved: the earlier folder is left: $(listing "$earlier_unix")"; fi

echo "-- N+1 interactive with /D: the folder given stays when the kind is chosen"
given='C:\Jinde\Vikorel'
wine "$setup_later" /D="$given" &
setup_pid=$!
focus_installer || true
wait_for dialog_says "Button: &Súhlasím" || true
send_keys upgrade Return # the licence: agree
wait_for dialog_says "Button: Nainštalovať iba pre mňa" || true
send_keys upgrade Return # for all users
wait_for dialog_says "Button: &Nainštalovať" || true
expect_text "interactive N+1 with /D: proposes the folder given" "Edit: $given" "$(dialog | grep -F Edit:)"
send_keys upgrade Escape # cancel: nothing changes
end_of_setup
expect_text "interactive N+1 with /D, cancelled: N+1 stays" "HKLM $later $chosen" "$(entries)"

echo "-- for all users and for the current user, side by side"
install "$setup_later" /S /CurrentUser
expect_text "two entries: for all users and for me" \
    "HKLM $later $chosen"$'\n'"HKCU $later $(entry "$for_me" InstallLocation)" "$(entries)"
expect_text "mine in my programs folder" "LICENSE.txt THIRD-PARTY-NOTICES.txt uninstall.exe vikorel.exe" \
    "$(listing "$my_folder")"
uninstall "$for_me"
expect_text "my uninstaller: mine gone, all users' left" "HKLM $later $chosen" "$(entries)"
only_one_removed "my uninstaller: my folder and Start-menu entry gone, all users' left" \
    "$my_folder" "$my_start_menu" "$all_start_menu" "$chosen_unix"
install "$setup_later" /S /CurrentUser
uninstall "$for_all"
expect_text "all users' uninstaller: theirs gone, mine left" \
    "HKCU $later $(entry "$for_me" InstallLocation)" "$(entries)"
only_one_removed "all users' uninstaller: their folder and Start-menu entry gone, mine left" \
    "$chosen_unix" "$all_start_menu" "$my_start_menu" "$my_folder"

echo "-- my uninstaller started in its folder without /CurrentUser, all users' installed too"
install "$setup_later" /S /AllUsers
all_folder=$(winepath -u "$(entry "$for_all" InstallLocation)")
mine_gone() { [ -z "$(entry "$for_me" DisplayVersion)" ] && [ ! -e "$my_folder" ]; }
wine "$my_folder/uninstall.exe" /S
wait_for mine_gone || true # what is left is reported below
expect_text "my uninstaller without /CurrentUser: my entry gone, all users' left" \
    "HKLM $later $(entry "$for_all" InstallLocation)" "$(entries)"
only_one_removed "my uninstaller without /CurrentUser: my folder and Start-menu entry gone" \
    "$my_folder" "$my_start_menu" "$all_start_menu" "$all_folder"
uninstall "$for_all"
nothing_left "both uninstallers"
summary
