#!/usr/bin/env bash
# The Debian package, made as `make package` makes it (debian/, from a copy of
# the committed tree), checked the way Debian checks it: lintian finds no error
# and no warning, hardening-check finds the hardened flags, and the package
# holds every file, which validate, and its program starts from there.
# Every file that names the version names the project's.
#   tests/package/check.sh SOURCE_DIR PACKAGE_DIR APP_ID VERSION
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/package/check.sh SOURCE_DIR PACKAGE_DIR APP_ID VERSION"
needs_arguments "$usage" 4 4 $#
needs_directory "$usage" "the source" "$1"
source "$(dirname "$0")/../../tools/lib/checks.sh"
isolate "$0" "$@"
source=$(realpath "$1")
packages=$(realpath -m "$2")
app_id=$3
version=$4
work=$(mktemp -d)
clean_up_at_exit
check() { # name, command...: its output is shown where it fails
    local name=$1
    shift
    if "$@" >"$work/out" 2>&1; then
        report pass "$name"
    else
        report fail "$name"
        cat "$work/out"
    fi
}

# The tests have just run in this ctest; the package's own test run is left
# to make package-clean-roots. Without parallel=, debhelper builds on one core.
# Line tables (-g1) are debug information enough for what is checked here and
# shorten the compile; make package keeps Debian's flags as they are. The
# build yields the processor to the tests beside it, some of which time what
# they see. A make that runs this (make -jN test) passes it no flags: its -j
# and jobserver are not the package build's.
options="nocheck ${DEB_BUILD_OPTIONS:-}"
[[ $options == *parallel=* ]] || options="$options parallel=$(nproc)"
if ! env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    DEB_BUILD_OPTIONS="$options" DEB_BUILD_PROFILES=nocheck DEB_CXXFLAGS_APPEND=-g1 nice -n 10 \
    make -s -C "$source" package BUILD="$(dirname "$packages")" >"$work/build.log" 2>&1; then
    tail -40 "$work/build.log"
    echo "FAIL: the package builds"
    exit 1
fi
deb=$(ls "$packages"/vikorel_*.deb)
changes=$(ls "$packages"/vikorel_*_amd64.changes)
echo "PASS: the package builds: $(basename "$deb")"

expect_success "lintian says nothing of the packages" bash "$(dirname "$0")/../../tools/release/lintian.sh" "$changes"

root="$work/root"
dpkg-deb -x "$deb" "$root"
hardening-check "$root/usr/bin/vikorel" >"$work/hardening" 2>&1 || true
sed 's/^/  /' "$work/hardening"
for feature in "Position Independent Executable" "Stack protected" "Read-only relocations" \
    "Immediate binding"; do
    check "hardening-check: $feature" grep -qE "^ $feature: yes" "$work/hardening"
done
check "hardening-check: Stack clash protection" \
    grep -qE '^ Stack clash protection: (yes|unknown)' "$work/hardening"

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
for file in ./usr/bin/vikorel ./usr/share/applications/$app_id.desktop \
    ./usr/share/metainfo/$app_id.metainfo.xml \
    ./usr/share/icons/hicolor/16x16/apps/$app_id.png \
    ./usr/share/icons/hicolor/48x48/apps/$app_id.png \
    ./usr/share/icons/hicolor/64x64/apps/$app_id.png \
    ./usr/share/icons/hicolor/128x128/apps/$app_id.png \
    ./usr/share/icons/hicolor/scalable/apps/$app_id.svg \
    ./usr/share/man/man1/vikorel.1.gz ./usr/share/man/sk/man1/vikorel.1.gz \
    ./usr/share/doc/vikorel/copyright ./usr/share/doc/vikorel/changelog.Debian.gz \
    ./usr/share/doc/vikorel/NEWS.gz; do
    check "package holds $file" grep -qx "$file" "$work/contents"
done
check "desktop entry validates" desktop-file-validate "$root/usr/share/applications/$app_id.desktop"
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
# AppStream 1.0 (Debian 13) must have nothing to remark, pedantic; 0.16
# (Debian 12), which does not know <developer> yet, must pass it.
metainfo_validates() {
    local said status=0 major
    said=$(appstreamcli validate --no-net --pedantic "$metainfo" 2>&1) || status=$?
    echo "$said"
    major=$(appstreamcli --version | sed -n 's/^AppStream version: \([0-9]*\)\..*/\1/p')
    [ "$status" -eq 0 ] && { [ "${major:-0}" -lt 1 ] || ! grep -qE '^[EWIP]: ' <<<"$said"; }
}
check "metainfo validates, pedantic (and says nothing from AppStream 1.0 on)" metainfo_validates
latest_release() { grep -o '<release version="[^"]*" date="[^"]*">' "$metainfo" | head -1 | cut -d'"' -f2; }
check "metainfo's latest release is $version" test "$(latest_release)" = "$version"
check "metainfo's releases carry their notes" \
    grep -qzE "<release version=\"$version\" date=\"[0-9-]+\">[[:space:]]*<description>[[:space:]]*<ul>[[:space:]]*<li>" "$metainfo"
for page in man1/vikorel.1.gz sk/man1/vikorel.1.gz; do
    check "manual page $page renders without warnings" bash -c "
        LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l '$root/usr/share/man/$page' 2>&1 >/dev/null |
            (! grep .)"
done
check "installed binary has no RPATH" bash -c "! readelf -d '$root/usr/bin/vikorel' | grep -qE 'RPATH|RUNPATH'"
check "package depends on Qt through shlibdeps" bash -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"
deb_version=$(dpkg-deb -f "$deb" Version)
check "package version $deb_version is of $version" test "${deb_version%-*}" = "$version"
# The release's date, as NEWS gives it for this version, heads each page.
released=$(sed -n "s/^Vikorel ${version//./\\.} (\([0-9-]*\))\$/\1/p" "$source/NEWS")
[ -n "$released" ] || report fail "NEWS has an entry for $version with its date"
for page in man1/vikorel.1.gz sk/man1/vikorel.1.gz; do
    check "manual page $page is of vikorel $version" \
        bash -c "zcat '$root/usr/share/man/$page' | head -1 | grep -qF '\"vikorel $version\"'"
    expect_text "manual page $page is dated as NEWS dates $version" "$released" \
        "$(zcat "$root/usr/share/man/$page" | awk '$1 == ".TH" { print $4; exit }')"
done
# Every icon the menu entry and the metainfo name is one the package installs.
desktop=$root/usr/share/applications/$app_id.desktop
icons=$(sed -n 's/^Icon=//p' "$desktop"; grep -o '<icon type="stock">[^<]*' "$metainfo" | sed 's/.*>//' || true)
[ -n "$icons" ] || report fail "the menu entry names an icon"
for icon in $icons; do
    check "icon $icon, which the menu entry or the metainfo names, is installed" \
        grep -qE "^\./usr/share/icons/hicolor/[^/]+/apps/${icon//./\\.}\.(png|svg)\$" "$work/contents"
done

start_xvfb 800x600x24
"$root/usr/bin/vikorel" 2>/dev/null &
program=$!
check "packaged binary opens its window" \
    find_window 20 '^Vikorel$'
stop_program $program

summary
