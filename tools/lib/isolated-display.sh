#!/usr/bin/env bash
# An X display started in namespaces of its own (isolate, checks.sh), as a
# desktop test's is, for the test that proves the two sides apart:
#   tools/lib/isolated-display.sh WxH FOLDER
# Before it isolates itself, DISPLAY names the display outside. Inside, it
# asks that display for its size, starts an Xvfb of size WxH, and prints
#   ISOLATED=namespace|subreaper   how it was isolated
#   OUTSIDE_ANSWERED=WxH           the size the display outside gave, or
#                                  nothing where it was out of reach
#   DISPLAY=:N                     its own display's name
# then "ready", and keeps its display until FOLDER/done exists (60 s at
# most). From inside a test's namespaces too, it makes namespaces of its
# own, as a second test would.
set -euo pipefail
source "$(dirname "$0")/usage.sh"
usage="tools/lib/isolated-display.sh WxH FOLDER"
needs_arguments "$usage" 2 2 $#
[[ $1 =~ ^[0-9]+x[0-9]+$ ]] || refuse "$usage" "the size is no WxH: '$1'"
needs_directory "$usage" "the folder" "$2"
needs_environment "$usage" DISPLAY
source "$(dirname "$0")/checks.sh"
outside=${OUTSIDE_DISPLAY:-$DISPLAY}
[ -n "${OUTSIDE_DISPLAY:-}" ] || unset VIKOREL_ISOLATED
OUTSIDE_DISPLAY=$outside isolate "$0" "$@"
size=$1 folder=$(realpath "$2")
# shellcheck disable=SC2034 # clean_up_at_exit and start_xvfb use it
work=$(mktemp -d)
clean_up_at_exit
size_of() { bounded 10 "asking $1 for its size" xdotool getdisplaygeometry 2>/dev/null | tr ' ' x; }
echo "ISOLATED=$VIKOREL_ISOLATED"
echo "OUTSIDE_ANSWERED=$(DISPLAY=$outside size_of "$outside" || true)"
start_xvfb "${size}x24"
echo "DISPLAY=$DISPLAY"
echo ready
for _ in $(seq 600); do
    [ ! -e "$folder/done" ] || exit 0
    sleep 0.1
done
echo "FAIL: $folder/done did not appear within 60 s" >&2
exit 1
