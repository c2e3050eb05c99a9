#!/usr/bin/env bash
# What ships: the installed files validate, the package holds them all, and the
# installed program starts from its installed place.
#   tests/package/check.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${xvfb:-}" ] && kill $xvfb 2>/dev/null || true' EXIT
passes=0
failures=0
check() { # name, command...
    local name=$1
    shift
    if "$@" >"$work/out" 2>&1; then
        echo "PASS: $name"
        passes=$((passes + 1))
    else
        echo "FAIL: $name"
        cat "$work/out"
        failures=$((failures + 1))
    fi
}

DESTDIR="$work/root" cmake --install "$build" --prefix /usr >/dev/null
root="$work/root/usr"
check "desktop entry validates" desktop-file-validate "$root/share/applications/org.example.Vikorel.desktop"
check "metainfo validates" appstreamcli validate --no-net "$root/share/metainfo/org.example.Vikorel.metainfo.xml"
check "installed binary has no RPATH" bash -c "! readelf -d '$root/bin/vikorel' | grep -qE 'RPATH|RUNPATH'"

if ! (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1); then
    cat "$work/cpack.log"
    echo "FAIL: cpack makes the package"
    exit 1
fi
deb=$(ls "$work"/package/*.deb)
dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for file in ./usr/bin/vikorel ./usr/share/applications/org.example.Vikorel.desktop \
    ./usr/share/metainfo/org.example.Vikorel.metainfo.xml \
    ./usr/share/icons/hicolor/16x16/apps/org.example.Vikorel.png \
    ./usr/share/icons/hicolor/48x48/apps/org.example.Vikorel.png \
    ./usr/share/icons/hicolor/64x64/apps/org.example.Vikorel.png \
    ./usr/share/icons/hicolor/128x128/apps/org.example.Vikorel.png \
    ./usr/share/icons/hicolor/scalable/apps/org.example.Vikorel.svg; do
    check "package holds $file" grep -qx "$file" "$work/contents"
done
check "package depends on Qt through shlibdeps" bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"
check "package version is 1.0.0" bash -c "[ \"\$(dpkg-deb -f '$deb' Version)\" = 1.0.0 ]"

Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp >"$work/display" 2>/dev/null &
xvfb=$!
until [ -s "$work/display" ]; do sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
"$root/bin/vikorel" 2>/dev/null &
program=$!
check "installed binary opens its window" timeout 20 xdotool search --sync --onlyvisible --name '^Vikorel$'
kill $program 2>/dev/null || true

echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
