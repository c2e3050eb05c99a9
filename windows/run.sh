#!/usr/bin/env bash
# The Windows build and its tests, in a clean Debian 13 root made by
# debootstrap: trixie's clang, lld and MinGW-w64, its Qt host tools and
# qtbase source, NSIS and Wine. Run as root (make windows, make test-windows).
#   windows/run.sh build PROJECT_DIR   Qt (once), the .exe, installer and zip
#   windows/run.sh test PROJECT_DIR    the same, then every test under Wine
# Output in PROJECT_DIR/build/windows; Qt kept in $VIKOREL_QT_CACHE.
set -euo pipefail
step=$1
project=$(realpath "$2")
release=trixie
qt_cache=${VIKOREL_QT_CACHE:-/var/tmp/vikorel-qt-mingw}
source "$project/tests/roots/lib.sh"
apt_cache=$root_cache/apt-$release

packages=(
    # build
    make cmake ninja-build clang-19 lld-19 llvm-19 g++-mingw-w64-x86-64-posix
    qt6-base-dev-tools qt6-base-dev
    dpkg-dev xz-utils googletest qt6-translations-l10n nsis zip
    # tests
    wine wine64 xvfb xdotool xclip x11-utils imagemagick unzip procps python3-xlib fonts-dejavu-core icoutils
    g++ pkgconf libxcb-damage0-dev
)

root=$(new_root "$release")
bind_into "$root" "$qt_cache"
bind_into "$root" "$project"
# Downloaded packages kept between runs.
mkdir -p "$apt_cache"
mount --bind "$apt_cache" "$root/var/cache/apt/archives"
# Qt's source comes from the mirror the root was made from: each deb line's
# deb-src twin.
sed -n 's/^deb /deb-src /p' "$root/etc/apt/sources.list" >"$root/etc/apt/sources.list.d/deb-src.list"

echo "Debian $(cat "$root/etc/debian_version"): installing the Windows tool chain" >&2
in_root "$root" "
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends ${packages[*]} >/dev/null"
in_root "$root" "VIKOREL_QT_CACHE=$qt_cache bash $project/windows/build.sh $project"
if [ "$step" = test ]; then
    in_root "$root" "bash $project/windows/test.sh $project"
fi
