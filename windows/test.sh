#!/usr/bin/env bash
# Inside the root of windows/run.sh, after build.sh: every Windows test under
# Wine on one Xvfb display and in one Wine prefix, in a PID namespace that
# ends Wine with the run. Each concern is a file of windows/tests/, run in
# this order (the later ones change the prefix: an installation, Windows
# 11's look):
#   ctest       the calculation's and the window's tests, by ctest through Wine
#   portable    the program from the zip, driven by real X key events
#   installer   silent install, the installed program, silent uninstall
#   upgrade     a later version over this one, in its folder, while it runs,
#               silent and interactive; a downgrade refused; installations
#               for all users and for one, side by side
#   startup     start-up against the stock-widget window, as ratios
#   resources   what Windows reads from the .exe: icon, version, manifest;
#               the downloads' sizes
#   licences    the notices: in every download, and one for each component
#               the program's link holds
#   checksums   SHA256SUMS beside the downloads
#   signing     a throwaway certificate signs the program, the installer and
#               its uninstaller; the signed program is the reproducible one
#   uia         a screen reader's view through UI Automation
#   windows11   Windows 11's own style, light and dark, at 100 % and 150 %
#   windows/test.sh PROJECT_DIR [CONCERN...]    (all of them by default)
set -euo pipefail
project=$1
shift
source "$project/tests/checks.sh"
isolate "$0" "$project" "$@"
concerns=("$@")
[ ${#concerns[@]} -gt 0 ] ||
    concerns=(ctest portable installer upgrade startup resources licences checksums signing uia windows11)

export PROJECT=$project OUT=$project/build/windows
export RELEASE=$OUT/release
VERSION=$(sed -n 's/^project(Vikorel VERSION \([0-9.]*\).*/\1/p' "$project/CMakeLists.txt")
export VERSION
WORK=$(mktemp -d)
export WORK
trap 'stop_everything; rm -rf "$WORK"' EXIT
trap 'exit 130' INT TERM

# No .NET, no browser engine, and no menu entries on the Linux desktop
# (winemenubuilder, whose own records would outlive the uninstall).
export WINEPREFIX=$WORK/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe="
export HOME=$WORK/home XDG_RUNTIME_DIR=$WORK/runtime
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$HOME" "$XDG_RUNTIME_DIR"

work=$WORK
start_xvfb 1024x768x24
echo "Wine $(wine --version): a new prefix"
wine wineboot --init >/dev/null 2>&1
wineserver --wait
# One server and one set of Wine's services for the whole run, started here:
# started by the first test, they would hold ctest's output pipe open.
wineserver --persistent=600
wine wineboot >/dev/null 2>&1

failed=()
for concern in "${concerns[@]}"; do
    echo "== $concern (windows/tests/$concern.sh)"
    bash "$project/windows/tests/$concern.sh" || failed+=("$concern")
done
echo
if [ ${#failed[@]} -eq 0 ]; then
    echo "Windows tests: all ${#concerns[@]} passed (${concerns[*]})"
else
    echo "Windows tests: ${#failed[@]} of ${#concerns[@]} failed: ${failed[*]}"
    exit 1
fi
