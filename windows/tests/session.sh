#!/usr/bin/env bash
# Inside the root of windows/run.sh, after build.sh: the Wine session the
# Windows tests run in (one Xvfb display, one Wine prefix, in a PID namespace
# that ends Wine with the run), and ctest in it over the cross build, with
# ctest's own arguments: every test by default, -L windows for the concerns
# under Wine (windows/tests/CMakeLists.txt lists them), -R NAME for some.
#   windows/tests/session.sh PROJECT_DIR [CTEST_ARGUMENT...]
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="windows/tests/session.sh PROJECT_DIR [CTEST_ARGUMENT...]"
needs_arguments "$usage" 1 "" $#
needs_directory "$usage" "the project" "$1"
project=$1
shift
source "$project/tools/lib/checks.sh"
isolate "$0" "$project" "$@"
WORK=$(mktemp -d)
export WORK
# What the tests leave in the scratch folder (Wine's output of each program,
# what UI Automation read, the registry) outlives the run for a person to
# read, beside ctest's JUnit XML: build/windows/evidence.
evidence=$project/build/windows/evidence
rm -rf "$evidence"
mkdir -p "$evidence/wine" "$evidence/junit" "$evidence/pytest"
keep_evidence() {
    find "$WORK" -maxdepth 1 -type f -size -1024k -exec cp {} "$evidence/wine/" \; 2>/dev/null || true
}
trap 'keep_evidence; stop_everything; rm -rf "$WORK"' EXIT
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

# The offscreen platform of the cross-built unit tests draws text with
# FreeType from this folder (windows/tests/wine-run.sh hands it on).
export QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu
ctest --test-dir "$project/build/windows/build" --output-on-failure --output-junit "$evidence/junit/windows.xml" \
    --test-output-size-passed 1000000 --test-output-size-failed 1000000 "$@"
