#!/usr/bin/env bash
# The window as a desktop draws it, measured on its pixels under Xvfb with a
# real window manager: at 100 to 200 % (Qt's scale factor, and the X
# resources' Xft.dpi), in each style and scheme that is installed, it opens
# showing its whole design (no scroll bars), and each control's edge stands
# out at least as much as the same kind of stock Qt control's in a layout, in
# the same style, scheme and scale; under a high-contrast theme at least 3:1.
#   tests/look/run.sh build/vikorel build/tests/look/look_probe QT_VERSION [SHOTS_DIR]
# Screenshots stay in SHOTS_DIR (default: a folder beside the probe).
# VIKOREL_LOOK_ONLY=REGEX runs only the checks whose name matches, as in
# VIKOREL_LOOK_ONLY='Breeze.*accelerator'.
#
# What runs where it is installed: openbox always; KWin (kwin_x11); Breeze
# light and dark with KDE's platform theme (Qt 6 Breeze and plasma-integration);
# GTK's Adwaita and its high-contrast themes (Qt's gtk3 platform theme, which
# reads GTK's colours from Qt 6.8 on).
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/look/run.sh PROGRAM LOOK_PROBE QT_VERSION [SHOTS_DIR]"
needs_arguments "$usage" 3 4 $#
needs_program "$usage" "the program" "$1"
needs_program "$usage" "the probe" "$2"
[[ $3 =~ ^6\.[0-9]+(\.[0-9]+)?$ ]] || refuse "$usage" "not a Qt 6 version: '$3'"
source "$(dirname "$0")/../../tools/lib/checks.sh"
require look Xvfb xdotool xwininfo xprop xrdb openbox
isolate "$0" "$@"
program=$(realpath "$1")
probe=$(realpath "$2")
qt_version=$3
shots=$(realpath -m "${4:-$(dirname "$probe")/shots}")
rm -rf "$shots"
mkdir -p "$shots"
work=$(mktemp -d)
clean_up_at_exit

start_xvfb 1280x1024x24
# Every program here reads its settings from this home alone.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS GTK_THEME

qt_plugins=$(dirname "$(ldd "$program" | awk '/libQt6Core/ { print $3 }')")/qt6/plugins
has_plugin() { compgen -G "$qt_plugins/$1" >/dev/null; }

wm_pid=
stop_wm() {
    [ -n "$wm_pid" ] || return 0
    stop_program "$wm_pid"
    wm_pid=
}
# A window manager announces itself on the root window once it manages.
wm_announced() {
    bounded 5 "asking the root window for its window manager" xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null |
        grep -q "window id"
}
# Started once more if it has not announced itself within 30 s: now and then
# KWin starting on a new display hangs before it manages (seen once in about
# twelve starts), which is KWin's and no fault of the window's. The test
# then passes as flaky (a FLAKY line, which the run's summary lists).
start_wm() {
    local attempt
    for attempt in 1 2; do
        stop_wm
        case $1 in
        openbox) openbox --sm-disable >/dev/null 2>&1 & ;;
        kwin) KWIN_COMPOSE=N kwin_x11 --replace >/dev/null 2>&1 & ;;
        esac
        wm_pid=$!
        local until=$((SECONDS + 30))
        while ! wm_announced && [ "$SECONDS" -lt "$until" ]; do sleep 0.1; done
        if wm_announced; then
            # A start that needed a second go passes, said as flaky.
            [ "$attempt" -eq 1 ] ||
                echo "FLAKY: $1 started only the second time; the first did not announce itself within 30 s"
            # The pointer off every window: a control under it would show its hover look.
            bounded 10 "moving the pointer away" xdotool mousemove 1279 1023
            return 0
        fi
        echo "timed out after 30s: waiting for $1 to announce itself on the root window (start $attempt of 2)" >&2
    done
    report fail "$1 did not start: twice it did not announce itself within 30 s"
    return 1
}

# Once the window manager has framed a window, it has placed it and given it
# its size.
framed() {
    bounded 5 "asking for window $1's frame" xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q =
}

# A case is the words of a style, scheme and scale: style=NAME theme=NAME
# gtk=NAME scheme=NAME factor=S dpi=D.
# Sets up the style, scheme and scale of the case: the X resources and KDE's
# colours here, the rest in case_env for `env`.
case_env=()
set_up_case() { # case
    local word
    case_env=()
    bounded 10 "removing the X resources" xrdb -remove
    for word in $1; do
        case $word in
        style=*) case_env+=("QT_STYLE_OVERRIDE=${word#style=}") ;;
        theme=*) case_env+=("QT_QPA_PLATFORMTHEME=${word#theme=}") ;;
        gtk=*) case_env+=("GTK_THEME=${word#gtk=}") ;;
        factor=*) case_env+=("QT_SCALE_FACTOR=${word#factor=}") ;;
        dpi=*) echo "Xft.dpi: ${word#dpi=}" | bounded 10 "setting Xft.dpi" xrdb -merge ;;
        scheme=*) kde_scheme "${word#scheme=}" ;;
        esac
    done
}

# KDE's colours come from kdeglobals, into which Plasma writes the chosen
# scheme's colour groups.
# Breeze's animations off: a screenshot then shows where a control ends up,
# not a moment of a fade (the stock button's click is animated).
kde_scheme() {
    local file=/usr/share/color-schemes/$1.colors
    if [ -e "$file" ]; then
        cp "$file" "$XDG_CONFIG_HOME/kdeglobals"
    else
        rm -f "$XDG_CONFIG_HOME/kdeglobals"
    fi
    printf '[KDE]\nAnimationDurationFactor=0\n' >>"$XDG_CONFIG_HOME/kdeglobals"
    printf '[Style]\nAnimationsEnabled=false\n' >"$XDG_CONFIG_HOME/breezerc"
}

scale_of() { # case
    local word
    for word in $1; do
        case $word in
        factor=*) echo "${word#factor=}" && return ;;
        dpi=*) awk -v dpi="${word#dpi=}" 'BEGIN { print dpi / 96 }' && return ;;
        esac
    done
    echo 1
}

# The stock controls' edges, once per style, scheme and scale.
declare -A stock
measure_stock() { # case, after set_up_case
    local key=$1 name ratio
    [ -n "${stock[$key.LineEdit]:-}" ] && return 0
    local out
    out=$(bounded 30 "the stock window ($1)" env "${case_env[@]}" "$probe" stock "$shots/stock_${1// /_}.png" \
        2>"$work/probe.err") || {
        report fail "stock controls under $1 could not be measured: $(tail -1 "$work/probe.err")"
        return 1
    }
    # The weakest of the copies of each kind.
    while read -r _ name ratio _; do
        if [ -z "${stock[$key.$name]:-}" ] || awk -v r="$ratio" -v w="${stock[$key.$name]}" 'BEGIN { exit !(r < w) }'; then
            stock[$key.$name]=$ratio
        fi
    done < <(grep '^edge ' <<<"$out")
}

# A window the server cannot show yet (being reparented by the window
# manager) cannot be grabbed: wait_for measures it again until it can.
measure_window() { # window, scale, screenshot: prints the probe's measures
    local out
    out=$(bounded 30 "measuring window $1" "$probe" window "$1" "$2" "$3" 2>"$work/probe.err") && [ -n "$out" ] &&
        echo "$out"
}

# Opens the window, measures it, closes it, and judges it.
check() { # window manager, normal|high contrast, case
    local wm=$1 contrast=$2 case=$3 scale label
    scale=$(scale_of "$case")
    label="[$wm, ${case// /, }]"
    [[ -z ${VIKOREL_LOOK_ONLY:-} || $label =~ $VIKOREL_LOOK_ONLY ]] || return 0
    set_up_case "$case"
    measure_stock "$case" || return 0
    env "${case_env[@]}" "$program" 2>/dev/null &
    local pid=$! window out
    window=$(find_window 20 '^Vikorel$') || true
    if [ -z "$window" ]; then
        report fail "$label: no window"
        stop_program "$pid"
        return 0
    fi
    wait_for framed "$window" || true # said on stderr
    out=$(wait_for measure_window "$window" "$scale" "$shots/${wm}_${case// /_}.png") || true
    stop_program "$pid"
    local problems=() size
    size=$(awk '$1 == "size" { print $2 "x" $3 }' <<<"$out")
    grep -qx 'shows-design yes' <<<"$out" || problems+=("opens at $size, smaller than its design: scroll bars")
    local name ratio want kind
    while read -r _ name ratio _; do
        case $name in
        SpinEdit*) kind=SpinBox ;;
        Edit1) kind=LineEdit ;;
        Button1) kind=PushButton ;;
        Memo1) kind=PlainTextEdit ;;
        esac
        want=${stock[$case.$kind]}
        # A twentieth less than the stock control's: the two are drawn at
        # other places, and a line's antialiasing differs a little with it.
        [ "$contrast" = high ] && want=3
        awk -v r="$ratio" -v w="$want" -v high="$contrast" \
            'BEGIN { exit !(high == "high" ? r >= w : r >= w * 0.95) }' ||
            problems+=("$name's edge $ratio:1, wanted $want:1")
    done < <(grep '^edge ' <<<"$out")
    [ -n "$out" ] || problems+=("could not be measured: $(tail -1 "$work/probe.err" 2>/dev/null)")
    local weakest
    weakest=$(awk '$1 == "edge" && (w == "" || $3 < w) { w = $3 } END { print w }' <<<"$out")
    if [ ${#problems[@]} -eq 0 ]; then
        report pass "$label: $size, weakest edge $weakest:1, every edge as strong as the stock controls'"
    else
        report fail "$label: $size, weakest edge $weakest:1; $(printf '%s; ' "${problems[@]}")screenshot: $shots/${wm}_${case// /_}.png"
    fi
}

# Grabs the window into $2 once the design rectangle $4 differs from the
# one in $3.
grab_once_changed() { # window, scale, shot, earlier shot, the control that must change
    bounded 30 "grabbing $1" "$probe" window "$1" "$2" "$3" >/dev/null || return 1
    local differing
    differing=$("$probe" compare "$3" "$4" "$5" "$2" 2>/dev/null | awk '{ print $2 }') || true
    [ "${differing:-0}" -gt 0 ]
}

# Grabs a window at rest, while Alt is held, and once Alt is released. With
# Alt down, P clicks the button, which fills the result field; once that
# shows, every repaint that Alt asked for before it has been drawn too. After
# Alt is released, a 2 typed into the field with the focus (the day's place
# in both windows) shows once every repaint asked for before it has been
# drawn, the release's among them.
grab_alt() { # name pattern, scale, files prefix
    local scale=$2 window
    window=$(find_window 20 "$1") || true
    [ -n "$window" ] || return 1
    wait_for framed "$window" || true # said on stderr
    bounded 20 "focusing $1" xdotool windowfocus --sync "$window" || true
    wait_for bounded 30 "grabbing $1" "$probe" window "$window" "$scale" "$3-rest.png" >/dev/null || true
    bounded 10 "holding Alt" xdotool keydown alt
    bounded 10 "pressing P with Alt held" xdotool key p
    local status=0
    wait_for grab_once_changed "$window" "$scale" "$3-held.png" "$3-rest.png" Edit1 || status=$?
    bounded 10 "releasing Alt" xdotool keyup alt
    [ "$status" -eq 0 ] || return "$status"
    bounded 10 "typing 2 after releasing Alt" xdotool key 2
    wait_for grab_once_changed "$window" "$scale" "$3-released.png" "$3-held.png" SpinEdit1
}

# The button's accelerator looks as a stock button's does in the same style,
# at rest, while Alt is held and once it is released (Breeze underlines it
# only while Alt is held, Fusion always).
state_words() {
    case $1 in
    rest) echo "at rest" ;;
    held) echo "with Alt held" ;;
    released) echo "once Alt is released" ;;
    esac
}
check_accelerator() { # window manager, case
    local wm=$1 case=$2 scale label pid problems=()
    scale=$(scale_of "$case")
    label="[$wm, ${case// /, }] accelerator"
    [[ -z ${VIKOREL_LOOK_ONLY:-} || $label =~ $VIKOREL_LOOK_ONLY ]] || return 0
    set_up_case "$case"
    env "${case_env[@]}" "$program" 2>/dev/null &
    pid=$!
    grab_alt '^Vikorel$' "$scale" "$shots/${wm}_${case// /_}_alt" ||
        problems+=("Vikorel's result field never filled, or its day field never took the 2")
    stop_program "$pid"
    env "${case_env[@]}" "$probe" button 2>/dev/null &
    pid=$!
    grab_alt '^Stock button$' "$scale" "$shots/stock_${case// /_}_alt" ||
        problems+=("the stock button's result field never filled, or its other field never took the 2")
    stop_program "$pid"
    local state differing
    for state in rest held released; do
        differing=$("$probe" compare "$shots/${wm}_${case// /_}_alt-$state.png" \
            "$shots/stock_${case// /_}_alt-$state.png" Button1 "$scale" 2>/dev/null | awk '{ print $2 }') || true
        [ "${differing:-1}" -eq 0 ] || problems+=("the button $(state_words "$state") differs from a stock one in ${differing:-?} pixels")
    done
    if [ ${#problems[@]} -eq 0 ]; then
        report pass "$label: as a stock button's, at rest, with Alt held and once it is released"
    else
        report fail "$label: $(printf '%s; ' "${problems[@]}")screenshots: $shots/*${case// /_}_alt-*.png"
    fi
}

scales="factor=1 factor=1.25 factor=1.5 factor=1.75 factor=2 dpi=120 dpi=144 dpi=168 dpi=192"
looks=("style=Fusion")
if has_plugin 'styles/breeze6*.so' && has_plugin 'platformthemes/KDEPlasmaPlatformTheme6*.so'; then
    looks+=("theme=kde scheme=BreezeLight" "theme=kde scheme=BreezeDark")
fi
high_contrast=()
if has_plugin 'platformthemes/libqgtk3.so'; then
    looks+=("theme=gtk3 gtk=Adwaita")
    # Qt reads GTK's colours from 6.8 on; before, these themes look as Adwaita.
    if [ "$(printf '%s\n' 6.8 "$qt_version" | sort -V | head -1)" = 6.8 ]; then
        high_contrast=("theme=gtk3 gtk=HighContrast" "theme=gtk3 gtk=HighContrastInverse")
    fi
fi
wms=(openbox)
command -v kwin_x11 >/dev/null && wms+=(kwin)

for wm in "${wms[@]}"; do
    start_wm "$wm" || continue
    for look in "${looks[@]}"; do
        for scale in $scales; do
            check "$wm" normal "$look $scale"
        done
    done
    for look in "${looks[@]}"; do
        check_accelerator "$wm" "$look factor=1.5"
    done
    for look in "${high_contrast[@]}"; do
        for scale in factor=1 factor=1.5 factor=2; do
            check "$wm" high "$look $scale"
        done
    done
done
summary
