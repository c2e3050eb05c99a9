#!/usr/bin/env bash
# The source as checked out, as a release's tarball,
# vikorel-VERSION.tar.xz, the same bytes wherever and whenever it is made: git
# archive's entries carry the commit's time and fixed owners, and xz runs
# with fixed settings on one thread. Beside it, Debian's name for the same
# file, vikorel_VERSION.orig.tar.xz. The Debian packaging (debian/) is not in
# it: Debian adds its own beside the upstream tarball. VERSION is the
# project's (CMakeLists.txt), to which a test holds debian/changelog's. A
# tarball that would hold a compiled or generated file, or a binary that
# .gitattributes does not declare, is refused.
# COMMIT defaults to the working tree's (tools/lib/checkout.sh): the last
# commit, or where tracked files have changed, the tree as it is.
#   tools/source-tarball.sh OUT_DIR [COMMIT]
set -euo pipefail
source "$(dirname "$0")/lib/usage.sh"
usage="tools/source-tarball.sh OUT_DIR [COMMIT]"
needs_arguments "$usage" 1 2 $#
[ -n "$1" ] || refuse "$usage" "the folder's name is empty"
out=$1
project=$(cd "$(dirname "$0")/.." && pwd)
source "$project/tools/lib/version.sh"
source "$project/tools/lib/checkout.sh"
git -C "$project" rev-parse --git-dir >/dev/null 2>&1 ||
    refuse "$usage" "$project is no git checkout: a source tarball is made from one"
commit=${2:-$(working_tree_commit "$project")}
git -C "$project" rev-parse -q --verify "$commit^{commit}" >/dev/null || refuse "$usage" "no commit '$commit'"
version=$(project_version "$project")
mkdir -p "$out"
tarball=$out/vikorel-$version.tar.xz
git -C "$project" -c core.autocrlf=false archive --format=tar --prefix="vikorel-$version/" "$commit" -- . ':(exclude)debian' |
    xz -9 --threads=1 --check=crc64 >"$tarball"

# A source tarball holds sources: a compiled or generated file committed by
# mistake (a Python cache, an object file, CMake's cache) would ship as if
# it were one, and a binary only where .gitattributes declares it.
not_a_source() { # path in the tree, file
    case /$1 in
    */__pycache__/* | *.py[co] | *.o | *.obj | *.a | *.so | *.dll | *.exe | */CMakeCache.txt | */CMakeFiles/*)
        return 0 ;;
    esac
    [ -s "$2" ] && ! LC_ALL=C grep -qI '' "$2" &&
        [ "$(git -C "$project" check-attr binary -- "$1" | sed 's/.*: binary: //')" != set ]
}
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
tar -xf "$tarball" -C "$unpacked"
refused=()
while IFS= read -r -d '' file; do
    path=${file#"$unpacked/vikorel-$version/"}
    not_a_source "$path" "$file" && refused+=("$path")
done < <(find "$unpacked" -type f -print0 | sort -z)
if [ "${#refused[@]}" -gt 0 ]; then
    rm -f "$tarball"
    echo "FAIL: the source tarball would hold what is no source: ${refused[*]}" \
        "(remove it from git, or declare a binary the tree needs in .gitattributes)" >&2
    exit 1
fi
cp "$tarball" "$out/vikorel_$version.orig.tar.xz"
echo "$tarball"
