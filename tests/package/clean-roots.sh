#!/usr/bin/env bash
# The package as Debian's tools make and test it, on each release given
# (default: bookworm and trixie), as root:
#  - built with `dpkg-buildpackage -us -uc` (source and binary: the upstream
#    tarball of tools/source-tarball.sh and debian/) in two clean roots that have
#    only build-essential and the Build-Depends (`apt-get build-dep ./`), with
#    the source at two different paths: the two packages must be identical;
#  - lintian, pedantic and with its notes, says nothing of the result in that
#    release (tools/release/lintian.sh); hardening-check;
#  - installed in a third root, which has nothing else, and tested there
#    with `autopkgtest -B . -- null`, as Debian's CI tests a package;
#  - that release's piuparts, in the first root, from a clean tree of the
#    release: installing, removing and purging leave nothing behind, and so
#    does an upgrade from an earlier version. No earlier version has been
#    released: the first root builds one from the same source with the
#    changelog's version lowered to VERSION~earlier (without its tests), and
#    apt finds it in a local repository.
#   tests/package/clean-roots.sh PROJECT_DIR [RELEASE...]
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/package/clean-roots.sh PROJECT_DIR [RELEASE...]"
needs_arguments "$usage" 1 "" $#
needs_directory "$usage" "the project" "$1"
for release in "${@:2}"; do needs_one_of "$usage" "the release" "$release" bookworm trixie forky; done
project=$(realpath "$1")
shift
releases=("${@:-bookworm}")
[ $# -eq 0 ] && releases=(bookworm trixie)
source "$(dirname "$0")/../../tools/lib/roots.sh"
source "$(dirname "$0")/../../tools/lib/checkout.sh"
# The tree as it is, one commit for every build: two builds must be the same.
commit=$(working_tree_commit "$project")
says_what_is_built "$project" "$commit"

build_in() { # root, source path inside it: the upstream tarball and debian/, as make package has them
    local root=$1 path=$2 parent
    parent=$root$(dirname "$path")
    mkdir -p "$root$path"
    bash "$project/tools/source-tarball.sh" "$parent" "$commit" >/dev/null
    tar -xf "$parent"/vikorel_*.orig.tar.xz -C "$root$path" --strip-components=1
    git -C "$project" archive "$commit" debian | tar -x -C "$root$path"
    installing "$root" "
        apt-get update -qq
        export DEBIAN_FRONTEND=noninteractive
        apt-get install -y -qq --no-install-recommends build-essential >/dev/null
        cd $path
        apt-get build-dep -y -qq --no-install-recommends ./ >/dev/null"
    in_root "$root" "
        cd $path
        dpkg-buildpackage -us -uc >../build.log 2>&1 || { tail -40 ../build.log; exit 1; }"
}

build_earlier_in() { # root: the same source as /build/earlier/vikorel_VERSION~earlier_*.deb
    local root=$1
    mkdir -p "$root/build/earlier"
    git -C "$project" archive --prefix=vikorel/ "$commit" | tar -x -C "$root/build/earlier"
    in_root "$root" "
        cd /build/earlier/vikorel
        sed -i '1s/^vikorel (\([^)]*\))/vikorel (\1~earlier)/' debian/changelog
        DEB_BUILD_OPTIONS=nocheck DEB_BUILD_PROFILES=nocheck dpkg-buildpackage -b -us -uc \
            >../build.log 2>&1 || { tail -40 ../build.log; exit 1; }"
}

piuparts_in() { # release, root that built both packages: that release's own piuparts
    local release=$1 root=$2
    mkdir -p "$root/srv/piuparts-base" "$root/srv/earlier"
    # shellcheck disable=SC2154 # root_cache is set by tools/lib/roots.sh
    tar -C "$root/srv/piuparts-base" -xf "$root_cache/$release-minbase.tar"
    cp "$root"/build/earlier/vikorel_*~earlier_amd64.deb "$root/srv/earlier/"
    installing "$root" "
        export DEBIAN_FRONTEND=noninteractive
        apt-get install -y -qq --no-install-recommends piuparts >/dev/null"
    # piuparts's own chroot takes its packages from the root's cache, the
    # shared one, which it holds meanwhile.
    installing "$root" "
        (cd /srv/earlier && dpkg-scanpackages . >Packages 2>/dev/null)
        piuparts --distribution=$release --existing-chroot=/srv/piuparts-base --bindmount=/srv/earlier \
            --extra-repo='deb [trusted=yes] file:///srv/earlier ./' --log-file=/build/piuparts.log \
            /build/vikorel_*_amd64.deb >/dev/null 2>&1 ||
            { grep -v DEBUG /build/piuparts.log | tail -40; echo 'FAIL: piuparts (Debian $release)'; exit 1; }
        grep -o 'PASS: .*' /build/piuparts.log"
}

for release in "${releases[@]}"; do
    first=$(new_root "$release")
    second=$(new_root "$release")
    tested=$(new_root "$release")
    # Every root of the release takes its packages from the one cache that
    # the other steps' roots fill (tests/debian13/run.sh, windows/run.sh).
    for root in "$first" "$second" "$tested"; do share_apt_cache "$root" "$release"; done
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
    echo "-- lintian --pedantic -I, hardening-check (Debian $release)"
    # The check with the library it sources, where it sources it from.
    mkdir -p "$first/build/tools/release" "$first/build/tools/lib"
    cp "$project/tools/release/lintian.sh" "$first/build/tools/release/"
    cp "$project/tools/lib/usage.sh" "$first/build/tools/lib/"
    installing "$first" '
        export DEBIAN_FRONTEND=noninteractive
        apt-get install -y -qq --no-install-recommends lintian devscripts >/dev/null'
    in_root "$first" '
        cd /build
        bash tools/release/lintian.sh vikorel_*_amd64.changes
        dpkg-deb -x vikorel_*_amd64.deb /tmp/unpacked
        hardening-check /tmp/unpacked/usr/bin/vikorel || true'
    # In a root of its own, as Debian's CI tests a package: the build's
    # roots have every Build-Depends installed, which would hide a runtime
    # dependency that debian/control leaves out.
    echo "-- autopkgtest, with only the package and its test's dependencies (Debian $release)"
    mkdir -p "$tested/build"
    cp "$deb_first" "$tested/build/"
    cp -r "$first/build/vikorel" "$tested/build/"
    installing "$tested" '
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        cd /build
        apt-get install -y -qq --no-install-recommends autopkgtest ./vikorel_*_amd64.deb >/dev/null'
    in_root "$tested" '
        cd /build/vikorel
        autopkgtest -B . -- null 2>&1 | tail -15'
    echo "-- piuparts: install, purge, and upgrade from an earlier version (Debian $release)"
    build_earlier_in "$first"
    SECONDS=0
    piuparts_in "$release" "$first"
    echo "piuparts took ${SECONDS} s"
done
