#!/usr/bin/env bash
# Licences a machine can read: `reuse lint` finds every file's copyright and
# licence (REUSE 3.3: REUSE.toml, LICENSES/), and licenserecon's `lrc` finds
# debian/copyright in agreement with what the files say, over the committed
# tree. REUSE.toml needs reuse 4 or later (Debian 13's): with an older reuse,
# or none, the test is skipped, as it is where lrc is not installed and
# outside a git checkout (a package built from the source tarball).
#   tools/release/licensing.sh SOURCE_DIR
set -euo pipefail
source "$(dirname "$0")/../lib/usage.sh"
usage="tools/release/licensing.sh SOURCE_DIR"
needs_arguments "$usage" 1 1 $#
needs_directory "$usage" "the source" "$1"
source=$(realpath "$1")
# The checkout may belong to another user than the one testing.
export GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory GIT_CONFIG_VALUE_0='*'
if ! git -C "$source" rev-parse --git-dir >/dev/null 2>&1; then
    echo "SKIP: $source is no git checkout (an unpacked tarball): the committed tree is what is checked"
    exit 77
fi
reuse_major=$( (reuse --version 2>/dev/null || true) | sed -n '1s/^reuse, version \([0-9]*\).*/\1/p')
if [ -z "$reuse_major" ] || [ "$reuse_major" -lt 4 ] || ! command -v lrc >/dev/null; then
    echo "SKIP: needs reuse 4 or later and licenserecon's lrc (Debian 13: apt install reuse licenserecon)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git -C "$source" archive HEAD | tar -x -C "$work"
failures=0
if (cd "$work" && reuse lint >"$work/.reuse.log" 2>&1); then
    echo "PASS: reuse lint: $(grep -o 'compliant with version [0-9.]*' "$work/.reuse.log")"
else
    sed 's/^/  /' "$work/.reuse.log"
    echo "FAIL: reuse lint"
    failures=$((failures + 1))
fi
rm -f "$work/.reuse.log"
# lrc prints a table of the files where debian/copyright and licensecheck
# differ, under its header line.
(cd "$work" && lrc >"$work/../lrc.$$" 2>&1) || true
if grep -qE '^[A-Za-z0-9.+-]+ +\| ' "$work/../lrc.$$"; then
    sed 's/^/  /' "$work/../lrc.$$"
    echo "FAIL: lrc finds debian/copyright at odds with the files"
    failures=$((failures + 1))
else
    echo "PASS: lrc finds debian/copyright in agreement with the files"
fi
rm -f "$work/../lrc.$$"
[ "$failures" -eq 0 ]
