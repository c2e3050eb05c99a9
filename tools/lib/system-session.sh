#!/usr/bin/env bash
# Runs one pytest module of the system tests (tests/system) in a session of
# its own: a PID and network namespace (isolate), a scratch HOME and
# XDG_RUNTIME_DIR, a session bus and an accessibility bus, which the
# module's fixtures then start compositors, displays and the program in.
#   tools/lib/system-session.sh MODULE JUNIT_XML PYTEST_ARGUMENT...
# pytest's JUnit XML goes to JUNIT_XML; where a case failed and
# $VIKOREL_EVIDENCE names a folder, the cases' logs are copied there. Exits with pytest's status, or 77
# (skipped) where pytest, pyatspi or the buses are not installed, or where
# every case skipped; never under CI=true, where what is missing fails.
# VIKOREL_CASES=EXPRESSION runs only the cases pytest's -k selects.
# Nothing is written outside the scratch folder and JUNIT_XML: no
# .pytest_cache, no __pycache__.
set -euo pipefail
source "$(dirname "$0")/usage.sh"
usage="tools/lib/system-session.sh MODULE JUNIT_XML PYTEST_ARGUMENT..."
needs_arguments "$usage" 2 "" $#
needs_file "$usage" "the test module" "$1"
needs_directory "$usage" "the folder of the JUnit XML" "$(dirname "$2")"
source "$(dirname "$0")/checks.sh"
module=$(realpath "$1")
name=$(basename "$module" .py)
require "$name" /usr/bin/python3 dbus-daemon gdbus /usr/libexec/at-spi-bus-launcher
for python_module in pytest pyatspi; do
    /usr/bin/python3 -c "import $python_module" 2>/dev/null ||
        skip "$name" "Debian's python3 has no $python_module (python3-${python_module#py})"
done
isolate "$0" "$@"
junit=$(realpath "$2")
shift 2

work=$(mktemp -d)
clean_up_at_exit
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data \
    XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/runtime VIKOREL_WORK=$work/cases
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$VIKOREL_WORK"
chmod 700 "$XDG_RUNTIME_DIR"
unset WAYLAND_DISPLAY DISPLAY SESSION_MANAGER

dbus-daemon --session --nofork --print-address=1 >"$work/bus" 2>"$work/bus.log" &
wait_for test -s "$work/bus" || {
    echo "FAIL: the session bus did not start: $(cat "$work/bus.log")"
    exit 1
}
DBUS_SESSION_BUS_ADDRESS=$(head -1 "$work/bus")
export DBUS_SESSION_BUS_ADDRESS
/usr/libexec/at-spi-bus-launcher --launch-immediately >"$work/a11y.log" 2>&1 &
accessibility_on() {
    gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
        --method org.freedesktop.DBus.Properties.Set org.a11y.Status IsEnabled '<true>' >/dev/null 2>&1
}
wait_for accessibility_on || {
    echo "FAIL: the accessibility bus did not start: $(cat "$work/a11y.log")"
    exit 1
}

# pytest's status, 77 where every case skipped (conftest.py). Its summary
# names each failed case with its message (-rfE), at a width that keeps
# the message: the run's summary quotes that line.
status=0
COLUMNS=200 PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -m pytest -p no:cacheprovider -rfEsx \
    --rootdir "$(dirname "$module")" --junitxml "$junit" "$module" "$@" \
    ${VIKOREL_CASES:+-k "$VIKOREL_CASES"} || status=$?
if [ "$status" -ne 0 ] && [ "$status" -ne 77 ] && [ -n "${VIKOREL_EVIDENCE:-}" ]; then
    rm -rf "$VIKOREL_EVIDENCE"
    mkdir -p "$VIKOREL_EVIDENCE"
    cp -r "$VIKOREL_WORK/." "$VIKOREL_EVIDENCE/"
    echo "The cases' logs: $VIKOREL_EVIDENCE"
fi
exit "$status"
