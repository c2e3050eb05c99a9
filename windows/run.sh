#!/usr/bin/env bash
# The Windows build and its tests, in a clean Debian 13 root made by
# debootstrap: trixie's clang, lld and MinGW-w64, its Qt host tools and
# qtbase source, NSIS and Wine. Run as root (make windows, make test-windows).
#   windows/run.sh build PROJECT_DIR   Qt (once), the .exe, installer and zip
#   windows/run.sh test PROJECT_DIR [CTEST_ARGUMENT...]
#                                      the same, then the Windows tests by
#                                      ctest under Wine: all of them, or
#                                      those chosen (-R upgrade, -L windows)
#   windows/run.sh reproducible PROJECT_DIR
#                                      the downloads built twice at two
#                                      paths and compared byte for byte: the
#                                      checkout's last build, where it is of
#                                      the last commit, unchanged and
#                                      unsigned, and a clone's; else two
#                                      clones' of the last commit
# Output in PROJECT_DIR/build/windows; Qt kept in $VIKOREL_QT_CACHE.
# VIKOREL_WINDOWS_TESTS=OFF builds only what ships (make release); =concerns
# the tests under Wine without the cross-built unit tests (the rehearsal).
# Signing: VIKOREL_SIGN_PKCS12, VIKOREL_SIGN_PASSWORD and
# VIKOREL_SIGN_TIMESTAMP_URL (windows/release/package.sh) are handed on to the build.
set -euo pipefail
source "$(dirname "$0")/../tools/lib/usage.sh"
usage="windows/run.sh build|test|reproducible PROJECT_DIR [CTEST_ARGUMENT...]"
needs_arguments "$usage" 2 "" $#
needs_one_of "$usage" "the step" "$1" build test reproducible
needs_directory "$usage" "the project" "$2"
[ $# -eq 2 ] || [ "$1" = test ] || refuse "$usage" "ctest's arguments are for the step test only"
needs_one_of "$usage" "VIKOREL_WINDOWS_TESTS" "${VIKOREL_WINDOWS_TESTS:-ON}" ON OFF concerns
step=$1
project=$(realpath "$2")
shift 2
ctest_arguments=("$@")
# The reproducibility check builds the last commit, so it would not judge
# what a changed tree holds.
if [ "$step" = reproducible ] &&
    [ -n "$(git -c safe.directory="*" -C "$project" status --porcelain --untracked-files=no 2>&1)" ]; then
    refuse "$usage" "reproducible compares builds of the last commit, and the tree has uncommitted changes: commit or stash them"
fi
release=trixie
qt_cache=${VIKOREL_QT_CACHE:-/var/tmp/vikorel-qt-mingw}
source "$project/tools/lib/roots.sh"

packages=(
    make cmake ninja-build clang-19 lld-19 llvm-19 g++-mingw-w64-x86-64-posix
    qt6-base-dev-tools qt6-base-dev
    dpkg-dev xz-utils googletest qt6-translations-l10n nsis zip python3 osslsigncode
)
# Only the tests need Wine and the rest: a build alone (make windows, the
# release, the reproducibility check) does without them.
test_packages=(
    wine wine64 xvfb xdotool xclip x11-utils imagemagick unzip procps python3-xlib python3-pytest fonts-dejavu-core icoutils
    openssl
    git reuse licenserecon
    g++ pkgconf libxcb-damage0-dev
)
[ "$step" = test ] && packages+=("${test_packages[@]}")

root=$(new_root "$release")
bind_into "$root" "$qt_cache"
bind_into "$root" "$project"
share_apt_cache "$root" "$release"
# Qt's source comes from the mirror the root was made from: each deb line's
# deb-src twin.
sed -n 's/^deb /deb-src /p' "$root/etc/apt/sources.list" >"$root/etc/apt/sources.list.d/deb-src.list"

echo "Debian $(cat "$root/etc/debian_version"): installing the Windows tool chain" >&2
installing "$root" "
    apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends ${packages[*]} >/dev/null"
# The time and name of the commit being built: every time stamp in the
# downloads is that time.
commit_settings() { # checkout
    local epoch commit
    epoch=$(git -c safe.directory="*" -C "$1" log -1 --format=%ct 2>/dev/null) || epoch=$(stat -c %Y "$1/CMakeLists.txt")
    commit=$(git -c safe.directory="*" -C "$1" rev-parse HEAD 2>/dev/null) || commit=
    echo "SOURCE_DATE_EPOCH=$epoch VIKOREL_COMMIT=$commit"
}

# The certificate and its password reach the root as files only root reads.
signing=
if [ -n "${VIKOREL_SIGN_PKCS12:-}" ]; then
    secrets=$root/run/vikorel-signing
    mkdir -p "$secrets"
    chmod 700 "$secrets"
    cp "$VIKOREL_SIGN_PKCS12" "$secrets/certificate.p12"
    printf '%s' "${VIKOREL_SIGN_PASSWORD:-}" >"$secrets/password"
    signing="VIKOREL_SIGN_PKCS12=/run/vikorel-signing/certificate.p12 VIKOREL_SIGN_PASSWORD=\$(cat /run/vikorel-signing/password)"
    signing+=" VIKOREL_SIGN_TIMESTAMP_URL=$(printf '%q' "${VIKOREL_SIGN_TIMESTAMP_URL:-}")"
fi

# What a build in the checkout was made from: the commit, where nothing
# tracked had changed and nothing was signed. The reproducibility check then
# compares its downloads with one more build of that commit instead of two.
built_from=$project/build/windows/built-from
unchanged_commit() { # checkout
    [ -z "$(git -c safe.directory="*" -C "$1" status --porcelain --untracked-files=no 2>/dev/null)" ] &&
        git -c safe.directory="*" -C "$1" rev-parse HEAD 2>/dev/null
}

case $step in
build | test)
    rm -f "$built_from"
    # A changed tree is built as it is: its build is only not a commit's.
    if ! built_commit=$(unchanged_commit "$project"); then
        echo "Building the working tree as it is (uncommitted changes, or no git checkout):" \
            "make windows-reproducible will not take this build for a commit's" >&2
    fi
    [ -z "$signing" ] || built_commit=
    in_root "$root" "export $(commit_settings "$project") $signing VIKOREL_QT_CACHE=$qt_cache \
        VIKOREL_WINDOWS_TESTS=${VIKOREL_WINDOWS_TESTS:-ON}
        bash $project/windows/build.sh $project"
    [ -z "$built_commit" ] || echo "$built_commit" >"$built_from"
    if [ "$step" = test ]; then
        in_root "$root" "export $(commit_settings "$project"); bash $project/windows/tests/session.sh $project ${ctest_arguments[*]@Q}"
    fi
    ;;
reproducible)
    # Two builds of the last commit, at paths of different lengths, the
    # second at a later time: the checkout's own build where it is of that
    # commit (make test-windows made it, with its tests), and a clone's,
    # built on its own with only what ships; else two clones'.
    clones=$(mktemp -d /var/tmp/vikorel-reproducible.XXXXXX)
    trap 'remove_roots; rm -rf "$clones"' EXIT
    second=$clones/a-second-and-longer-path/build-two/vikorel
    builds=("$second")
    head=$(unchanged_commit "$project") || head=
    if [ -n "$head" ] && [ "$(cat "$built_from" 2>/dev/null)" = "$head" ]; then
        first_release=$project/build/windows/release
        echo "The first build: the checkout's own, of $head (build/windows/release)"
    else
        first=$clones/one/vikorel
        first_release=$first/build/windows/release
        builds=("$first" "$second")
    fi
    for clone in "${builds[@]}"; do
        git -c safe.directory="*" clone -q "$project" "$clone"
        bind_into "$root" "$clone"
        in_root "$root" "export $(commit_settings "$clone") VIKOREL_QT_CACHE=$qt_cache VIKOREL_WINDOWS_TESTS=OFF
            bash $clone/windows/build.sh $clone"
    done
    in_root "$root" "bash $project/windows/release/compare-builds.sh $first_release \
        $second/build/windows/release $project/build/windows/reproducible"
    ;;
esac
