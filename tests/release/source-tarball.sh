#!/usr/bin/env bash
# tools/source-tarball.sh ships sources only: in a scratch clone, the tree as
# committed makes a tarball with its declared pictures in it, and each file
# planted below, committed by mistake, makes it refuse, naming that file and
# leaving no tarball behind.
#   tests/release/source-tarball.sh PROJECT_DIR
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/release/source-tarball.sh PROJECT_DIR"
needs_arguments "$usage" 1 1 $#
needs_file "$usage" "the project's tools/source-tarball.sh" "$1/tools/source-tarball.sh"
project=$(realpath "$1")
source "$project/tools/lib/checks.sh"
# A tarball is made from a git checkout: an unpacked one (a package's
# build, which may lie inside a checkout of its own) is not judged.
if [ "$(git -c safe.directory='*' -C "$project" rev-parse --show-toplevel 2>/dev/null)" != "$project" ]; then
    echo "SKIP: $project is no git checkout (an unpacked tarball): the tarball is made from one"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git() { command git -c safe.directory='*' -c user.name=test -c user.email=test@example.org "$@"; }

# A clone of the last commit with this checkout's script and its library,
# which may be newer.
fresh_clone() {
    rm -rf "$work/clone" "$work/out"
    git clone -q "$project" "$work/clone"
    cp "$project/tools/source-tarball.sh" "$work/clone/tools/"
    cp "$project"/tools/lib/*.sh "$work/clone/tools/lib/"
}

fresh_clone
if tarball=$(bash "$work/clone/tools/source-tarball.sh" "$work/out" 2>"$work/said"); then
    expect_text "the committed tree: its pictures are in the tarball" \
        "$(git -C "$work/clone" ls-files '*.png' '*.ico')" \
        "$(tar -tf "$tarball" | sed 's|^[^/]*/||' | grep -E '\.(png|ico)$' | sort)"
else
    report fail "the committed tree makes a tarball: $(cat "$work/said")"
fi

echo 'x = 1' >"$work/sample.py"
python3 -m py_compile "$work/sample.py"
# path planted | how it is made
while IFS='|' read -r planted making; do
    fresh_clone
    mkdir -p "$(dirname "$work/clone/$planted")"
    case $making in
    python-cache) cp "$work"/__pycache__/sample.*.pyc "$work/clone/$planted" ;;
    text) echo "CMAKE_BUILD_TYPE:STRING=Release" >"$work/clone/$planted" ;;
    picture) cp "$project/app/icons/vikorel-16.png" "$work/clone/$planted" ;;
    esac
    git -C "$work/clone" add -f "$planted"
    git -C "$work/clone" commit -qm "planted $planted"
    status=0
    bash "$work/clone/tools/source-tarball.sh" "$work/out" >/dev/null 2>"$work/said" || status=$?
    expect_text "$planted ($making) refused, named, no tarball left" "1 yes none" \
        "$status $(grep -qF "$planted" "$work/said" && echo yes || echo no) $(ls "$work/out" 2>/dev/null | paste -sd ' ' | sed 's/^$/none/')"
done <<'TABLE'
tools/release/__pycache__/sbom.cpython-311.pyc|python-cache
calc/Weekday.o|text
build-two/CMakeCache.txt|text
docs/diagram.png|picture
TABLE
summary
