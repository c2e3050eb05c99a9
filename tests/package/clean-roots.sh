#!/usr/bin/env bash
# The package as Debian's tools make and test it, on each release given
# (default: bookworm and trixie), as root:
#  - built with `dpkg-buildpackage -b -us -uc` in two clean roots that have
#    only build-essential and the Build-Depends (`apt-get build-dep ./`), with
#    the source at two different paths: the two packages must be identical;
#  - lintian and hardening-check on the result, in that release;
#  - installed in the first root and tested there with `autopkgtest -B . -- null`.
#   tests/package/clean-roots.sh PROJECT_DIR [RELEASE...]
set -euo pipefail
project=$(realpath "$1")
shift
releases=("${@:-bookworm}")
[ $# -eq 0 ] && releases=(bookworm trixie)
source "$(dirname "$0")/../roots/lib.sh"

build_in() { # root, source path inside it
    local root=$1 path=$2
    mkdir -p "$root$(dirname "$path")"
    git -C "$project" archive --prefix="$(basename "$path")/" HEAD | tar -x -C "$root$(dirname "$path")"
    in_root "$root" "
        apt-get update -qq
        export DEBIAN_FRONTEND=noninteractive
        apt-get install -y -qq --no-install-recommends build-essential >/dev/null
        cd $path
        apt-get build-dep -y -qq --no-install-recommends ./ >/dev/null
        dpkg-buildpackage -b -us -uc >../build.log 2>&1 || { tail -40 ../build.log; exit 1; }"
}

for release in "${releases[@]}"; do
    first=$(new_root "$release")
    second=$(new_root "$release")
    echo "== Debian $(cat "$first/etc/debian_version") ($release)"
    build_in "$first" /build/vikorel
    build_in "$second" /srv/elsewhere/source/vikorel
    deb_first=$(ls "$first"/build/vikorel_*.deb)
    deb_second=$(ls "$second"/srv/elsewhere/source/vikorel_*.deb)
    sha256sum "$deb_first" "$deb_second" | sed "s|$root_cache/||"
    if cmp -s "$deb_first" "$deb_second"; then
        echo "PASS: two builds at two paths are identical"
    else
        echo "FAIL: the two builds differ"
        exit 1
    fi
    echo "-- lintian -I, hardening-check (Debian $release)"
    in_root "$first" '
        export DEBIAN_FRONTEND=noninteractive
        apt-get install -y -qq --no-install-recommends lintian devscripts >/dev/null
        cd /build
        lintian -I --tag-display-limit 0 vikorel_*.changes 2>&1 | grep -v "root privileges" || true
        dpkg-deb -x vikorel_*_amd64.deb /tmp/unpacked
        hardening-check /tmp/unpacked/usr/bin/vikorel || true'
    echo "-- autopkgtest (Debian $release)"
    in_root "$first" '
        export DEBIAN_FRONTEND=noninteractive
        cd /build
        apt-get install -y -qq --no-install-recommends autopkgtest ./vikorel_*_amd64.deb >/dev/null
        cd vikorel
        autopkgtest -B . -- null 2>&1 | tail -15'
done
