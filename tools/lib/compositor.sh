#!/usr/bin/env bash
# One Wayland compositor as a desktop runs it, with one output of 1680x1050
# pixels at the given scale, or a bare X server, for a system test's window:
#   tools/lib/compositor.sh kwin|gnome|weston|xvfb SCALE FOLDER
# Started in a session that a test runner made (tools/lib/system-session.sh:
# XDG_RUNTIME_DIR, a session bus), it keeps its settings and its log
# (FOLDER/compositor.log) in FOLDER, prints "WAYLAND_DISPLAY=NAME" and then
# "ready" once a client can connect at that scale, and runs until it gets
# SIGTERM, when it stops the compositor and waits for it.
#
# 1680x1050 divides by 1.25, 1.5, 1.75 and 2: every scale gives a whole
# number of logical pixels, which mutter requires of a fractional scale.
#   kwin    KWin's virtual output; the scale from its own output settings
#           (kwinoutputconfig.json), as System Settings writes them
#   gnome   GNOME Shell's headless virtual monitor; fractional scales need
#           mutter's scale-monitor-framebuffer, as GNOME's Settings switches
#           on, and the scale is set over DisplayConfig (gdctl). A private
#           bus stands in for the system bus, so that the shell neither
#           reaches this machine's logind nor fails without one. The
#           extension beside this script lets a test ask the windows of a process to
#           close (org.example.vikorel.Windows.CloseWindowsOf).
#   weston  weston's headless backend; integer scales only
#   xvfb    Xvfb with no window manager, for real X key events (xdotool);
#           scale 1 only (X11's scaling is the program's own)
set -euo pipefail
source "$(dirname "$0")/usage.sh"
usage="tools/lib/compositor.sh kwin|gnome|weston|xvfb SCALE FOLDER"
needs_arguments "$usage" 3 3 $#
needs_one_of "$usage" "the compositor" "$1" kwin gnome weston xvfb
[[ $2 =~ ^[1-3](\.[0-9]+)?$ ]] || refuse "$usage" "the scale '$2' is no number from 1 to 3"
[ "$1" != weston ] || [[ $2 =~ ^[1-3]$ ]] || refuse "$usage" "weston offers whole scales only, not '$2'"
[ "$1" != xvfb ] || [ "$2" = 1 ] || refuse "$usage" "Xvfb takes scale 1 only, not '$2'"
needs_directory "$usage" "the folder" "$3"
needs_environment "$usage" XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS
kind=$1 scale=$2 folder=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
socket=vikorel-$kind
log=$folder/compositor.log
export XDG_CONFIG_HOME=$folder/config XDG_DATA_HOME=$folder/data
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
unset WAYLAND_DISPLAY DISPLAY
source "$here/bring-up.sh"

fail() {
    echo "FAIL: $1; the compositor's log ($log) ends:" >&2
    tail -15 "$log" >&2 || true
    exit 1
}

start_kwin() {
    cat >"$XDG_CONFIG_HOME/kwinoutputconfig.json" <<JSON
[{"name": "outputs", "data": [{"connectorName": "Virtual-0", "scale": $scale}]},
 {"name": "setups", "data": [{"lidClosed": false, "outputs": [
     {"enabled": true, "outputIndex": 0, "position": {"x": 0, "y": 0}, "priority": 0}]}]}]
JSON
    kwin_wayland --virtual --no-lockscreen --no-global-shortcuts --width 1680 --height 1050 \
        --socket "$socket" >"$log" 2>&1 &
    started+=($!)
}

gnome_scale() {
    gdctl show 2>/dev/null | awk '/Scale:/ { print $2; exit }'
}

start_gnome() {
    mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings" "$XDG_DATA_HOME/gnome-shell/extensions"
    cp -r "$here/gnome-shell/windows@vikorel.example.org" "$XDG_DATA_HOME/gnome-shell/extensions/"
    cat >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile" <<'KEYFILE'
[org/gnome/mutter]
experimental-features=['scale-monitor-framebuffer']

[org/gnome/shell]
enabled-extensions=['windows@vikorel.example.org']
disable-user-extensions=false
welcome-dialog-last-shown-version='999'
KEYFILE
    dbus-daemon --session --nofork --address="unix:path=$folder/system_bus" >/dev/null 2>&1 &
    started+=($!)
    poll_for 10 test -S "$folder/system_bus" || fail "the stand-in system bus did not start"
    GSETTINGS_BACKEND=keyfile DBUS_SYSTEM_BUS_ADDRESS=unix:path=$folder/system_bus \
        gnome-shell --headless --wayland --no-x11 --virtual-monitor 1680x1050 \
        --wayland-display "$socket" >"$log" 2>&1 &
    started+=($!)
    poll_for 30 gdctl show >/dev/null 2>&1 || fail "GNOME Shell's DisplayConfig did not come up in 30 s"
    [ "$scale" = 1 ] && return 0
    gdctl set --logical-monitor --primary --monitor Meta-0 --scale "$scale" >>"$log" 2>&1 ||
        fail "GNOME Shell refused the scale $scale"
    poll_for 10 scale_is_set || fail "GNOME Shell's scale is $(gnome_scale), not $scale"
}

scale_is_set() {
    awk -v want="$scale" -v got="$(gnome_scale)" 'BEGIN { exit !(got != "" && got + 0 == want + 0) }'
}

start_weston() {
    weston --backend=headless-backend.so --no-config --idle-time=0 --width=1680 --height=1050 \
        --scale="$scale" --socket="$socket" >"$log" 2>&1 &
    started+=($!)
}

# -noreset: by default Xvfb resets once its last client has gone, and
# refuses connections meanwhile; between two cases nothing is connected,
# and the next case's first step then cannot open the display (seen on
# two cores: "Cannot open display").
start_xvfb() {
    Xvfb -displayfd 1 -screen 0 1680x1050x24 -nolisten tcp -noreset >"$folder/display" 2>"$log" &
    started+=($!)
}

"start_$kind"
if [ "$kind" = xvfb ]; then
    poll_for 30 test -s "$folder/display" || fail "Xvfb did not start in 30 s"
    echo "DISPLAY=:$(head -1 "$folder/display")"
else
    poll_for 30 test -S "$XDG_RUNTIME_DIR/$socket" || fail "$kind did not open its socket in 30 s"
    echo "WAYLAND_DISPLAY=$socket"
fi
echo ready
wait "${started[-1]}" || fail "$kind ended before it was asked to"
fail "$kind ended before it was asked to"
