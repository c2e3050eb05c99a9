#!/usr/bin/env bash
# `make test` on a fresh Debian 13 ("trixie"), or another release (forky,
# Debian testing: `make test-debian-testing`): a clean
# clone of the tree as it is (uncommitted changes to tracked files included)
# in a new root made by debootstrap, where
# `make test` has to install everything it needs by itself. Run as root
# (`make test-debian13`).
#   tests/debian13/run.sh PROJECT_DIR [RELEASE] [plain|desktop]
# With "plain" the root is a plain chroot, not a mount point of its own:
# there no PID namespace can be made, and the desktop tests fall back on
# the subreaper. With "desktop" only `make test-desktop` runs there: the
# look, the screen reader and their window tests, on the program built
# there (what CI runs on Debian 13: make test-debian13-desktop).
# The root comes from the same debootstrap tarball, and its packages from the
# same cache, as the Windows build's (windows/run.sh).
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/debian13/run.sh PROJECT_DIR [RELEASE] [plain|desktop]"
needs_arguments "$usage" 1 3 $#
needs_directory "$usage" "the project" "$1"
project=$(realpath "$1")
release=${2:-trixie}
mode=${3:-}
needs_one_of "$usage" "the release" "$release" bookworm trixie forky testing
[ -z "$mode" ] || needs_one_of "$usage" "the mode" "$mode" plain desktop
[ "$mode" = plain ] && export VIKOREL_PLAIN_ROOT=1
source "$(dirname "$0")/../../tools/lib/roots.sh"

root=$(new_root "$release")
share_apt_cache "$root" "$release"
# Under CI a desktop tool missing in the root must fail there, not skip.
in_root "$root" "[ \"\${CI:-}\" = '${CI:-}' ]" || {
    echo "FAIL: CI='${CI:-}' does not reach the root's environment" >&2
    exit 1
}
# Debian testing's Release file is valid for a week only, and a mirror that
# lags behind serves it past that date, which apt refuses. Allowed in a root
# of testing alone: a stable release's lists are always checked.
case $release in
forky | testing) echo 'Acquire::Check-Valid-Until "false";' >"$root/etc/apt/apt.conf.d/99valid-until" ;;
esac
source "$(dirname "$0")/../../tools/lib/checkout.sh"
clone_as_it_is "$project" "$root/root/vikorel"
target="test"
[ "$mode" = desktop ] && target=test-desktop
echo "Debian $(cat "$root/etc/debian_version"): make $target on a clean clone of $(git -C "$root/root/vikorel" rev-parse --short HEAD)"
# A fresh system has make (the README's commands need it) and nothing else
# of ours. What the tests need is installed first, one root at a time.
installing "$root" "
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends make >/dev/null
    cd /root/vikorel
    time make -s $target-deps"
# What the tests there keep (JUnit XML, screenshots, what Orca spoke) is
# copied out before the root goes, whatever the run's outcome:
# build/evidence/debian-RELEASE[-MODE].
kept=$project/build/evidence/debian-$release${mode:+-$mode}
keep_evidence() {
    rm -rf "$kept"
    mkdir -p "$kept"
    cp -r "$root"/root/vikorel/build*/evidence/. "$kept/" 2>/dev/null || true
    echo "The root's evidence: $kept" >&2
}
status=0
in_root "$root" "
    cd /root/vikorel
    time make $target" || status=$?
keep_evidence
exit "$status"
