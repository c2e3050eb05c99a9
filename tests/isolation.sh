#!/usr/bin/env bash
# A desktop test's X server is its own: one started inside a test's
# namespaces (isolate, in tools/lib/checks.sh) cannot be reached from outside
# them, and the test cannot reach a display started outside, whichever
# display numbers the two get. This test is isolated itself, and plays the
# rest of the machine for a second one isolated inside it.
#   tests/isolation.sh
set -euo pipefail
source "$(dirname "$0")/../tools/lib/usage.sh"
needs_arguments "tests/isolation.sh" 0 0 $#
source "$(dirname "$0")/../tools/lib/checks.sh"
require isolation Xvfb xdotool
isolate "$0" "$@"
work=$(mktemp -d)
clean_up_at_exit
outside_size=320x240
start_xvfb ${outside_size}x24
outside=$DISPLAY
mkdir "$work/inside"
# Each side's screen has a size of its own: a display of the same number
# elsewhere (another run's, a desktop's) shows another size.
reaches() { # display, its screen's size (WxH)
    [ "$(bounded 10 "asking $1 for its size" xdotool getdisplaygeometry 2>/dev/null | tr ' ' x)" = "$2" ]
}

# Inside: its own Xvfb, of a size of its own; whether it reaches the display
# outside; its own display's name for the outside to try; then it waits
# until the outside has tried.
cat >"$work/inside.sh" <<'SCRIPT'
set -euo pipefail
source "$1/checks.sh"
isolate "$0" "$@"
work=$2/inside
[ "${VIKOREL_ISOLATED:-}" = namespace ] || { echo "no namespace" >"$work/reached"; exit 0; }
source "$2/reaches.sh"
start_xvfb "$4x24"
if DISPLAY=$3 reaches "$3" "$5"; then echo yes >"$work/reached"; else echo no >"$work/reached"; fi
echo "$DISPLAY" >"$work/display-name"
wait_for test -e "$work/tried"
SCRIPT
declare -f reaches >"$work/reaches.sh"
inside_size=336x248
# The socket files of this side's displays, which an X server starting
# inside without a folder of its own would replace or add to.
sockets() { ls -i /tmp/.X11-unix 2>/dev/null | sort; }
sockets_before=$(sockets)
env -u VIKOREL_ISOLATED bash "$work/inside.sh" "$(realpath "$(dirname "$0")/../tools/lib")" "$work" "$outside" "$inside_size" "$outside_size" \
    >"$work/inside.log" 2>&1 &
inside_pid=$!
if ! wait_for test -s "$work/inside/display-name" && ! grep -q "no namespace" "$work/inside/reached" 2>/dev/null; then
    cat "$work/inside.log"
    echo "FAIL: the isolated side did not start its display within ten seconds"
    exit 1
fi
if [ "${VIKOREL_ISOLATED:-}" != namespace ] || [ "$(cat "$work/inside/reached")" = "no namespace" ]; then
    skip isolation "no namespace can be made here (isolated by the subreaper): displays cannot be kept apart"
fi
inside=$(cat "$work/inside/display-name")
expect_text "the X socket files outside are as they were" "$sockets_before" "$(sockets)"
expect_text "from inside, the display outside ($outside) is out of reach" no "$(cat "$work/inside/reached")"
if DISPLAY=$inside reaches "$inside" "$inside_size"; then
    report fail "from outside, the display inside ($inside) is out of reach: it was reached"
else
    report pass "from outside, the display inside ($inside) is out of reach"
fi
touch "$work/inside/tried"
status=0
wait "$inside_pid" || status=$?
[ "$status" -eq 0 ] || report fail "the isolated side ended with status $status: $(cat "$work/inside.log")"
summary
