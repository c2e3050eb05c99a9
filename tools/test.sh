#!/usr/bin/env bash
# make test's run of ctest over a build folder: the clearest and quickest
# tests first, so that a fault they catch is printed within seconds, then
# the rest of the quick ones, then the desktop's, which wait on displays,
# compositors and a screen reader for a minute. Every stage runs, whatever
# the one before found. Each stage's results are written as JUnit XML into
# BUILD_DIR/evidence/junit, beside what the tests keep there themselves (the
# look test's screenshots, what the screen reader spoke); at the end, a
# summary names each failed test with its first failing line, and each
# skipped one with its reason.
#   tools/test.sh BUILD_DIR                  every test, in three stages
#   tools/test.sh BUILD_DIR NAME_REGEX       only the tests whose name matches
set -euo pipefail
source "$(dirname "$0")/lib/usage.sh"
usage="tools/test.sh BUILD_DIR [NAME_REGEX]"
needs_arguments "$usage" 1 2 $#
needs_file "$usage" "the build folder's CTestTestfile.cmake" "$1/CTestTestfile.cmake"
[ $# -eq 1 ] || [ -n "$2" ] || refuse "$usage" "the name to match is empty"
build=$1
results=$(realpath -m "$build/evidence/junit")
rm -rf "$results"
mkdir -p "$results"

status=0
stage() { # name, ctest's arguments...
    local name=$1
    shift
    echo "== tests: $name"
    # The JUnit files keep each test's whole output, passed or not (ctest
    # keeps a passed test's first kilobyte only, unless told).
    ctest --test-dir "$build" --output-on-failure --parallel 2 --output-junit "$results/$name.xml" \
        --test-output-size-passed 1000000 --test-output-size-failed 1000000 "$@" || status=1
}
if [ $# -eq 2 ]; then
    if ! ctest --test-dir "$build" -N -R "$2" | grep -q '^ *Test *#'; then
        echo "No test's name matches '$2'; the tests are:" >&2
        ctest --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: /  /p' >&2
        exit 1
    fi
    stage matching -R "$2"
else
    stage calculation -L '^calc$'
    stage window-and-scripts -LE '^(calc|desktop)$'
    stage desktop -L '^desktop$'
fi
python3 "$(dirname "$0")/test-summary.py" "$results"/*.xml
exit "$status"
