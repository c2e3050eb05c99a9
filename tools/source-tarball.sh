#!/usr/bin/env bash
# The source of the checked-out commit as a release's tarball,
# vikorel-VERSION.tar.xz, the same bytes wherever and whenever it is made: git
# archive's entries carry the commit's time and fixed owners, and xz runs
# with fixed settings on one thread. Beside it, Debian's name for the same
# file, vikorel_VERSION.orig.tar.xz. The Debian packaging (debian/) is not in
# it: Debian adds its own beside the upstream tarball. VERSION is the
# project's (CMakeLists.txt), to which a test holds debian/changelog's.
#   tools/source-tarball.sh OUT_DIR
set -euo pipefail
source "$(dirname "$0")/lib/usage.sh"
usage="tools/source-tarball.sh OUT_DIR"
needs_arguments "$usage" 1 1 $#
[ -n "$1" ] || refuse "$usage" "the folder's name is empty"
out=$1
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/tools/lib/version.sh"
version=$(project_version "$project")
mkdir -p "$out"
git -C "$project" -c core.autocrlf=false archive --format=tar --prefix="vikorel-$version/" HEAD -- . ':(exclude)debian' |
    xz -9 --threads=1 --check=crc64 >"$out/vikorel-$version.tar.xz"
cp "$out/vikorel-$version.tar.xz" "$out/vikorel_$version.orig.tar.xz"
echo "$out/vikorel-$version.tar.xz"
