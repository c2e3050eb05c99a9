#!/usr/bin/env bash
# What the project writes once (CMakeLists.txt: the version and its
# addresses) against what Debian's files and NEWS must write again: the
# changelog's latest upstream version (before its Debian revision), the
# maintainer's and upstream's address, the home page, and NEWS's latest
# release (above which an "Unreleased" entry may stand). The version is written by hand nowhere else (docs/releasing.md):
# a doc or a comment that names it (its installer's file name, say)
# would go stale with the next release.
#   tests/package/version.sh SOURCE_DIR VERSION CONTACT HOMEPAGE
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/package/version.sh SOURCE_DIR VERSION CONTACT HOMEPAGE"
needs_arguments "$usage" 4 4 $#
needs_directory "$usage" "the source" "$1"
source "$(dirname "$0")/../../tools/lib/checks.sh"
source=$1
version=$2
contact=$3
homepage=$4
agree() { # where, what it says, what the project says
    expect_text "$1 says what CMakeLists.txt says" "$3" "$2"
}
field() { sed -n "s/^$2: *//p" "$source/debian/$1" | head -1; }
address() { sed -n 's/.*<\(.*\)>.*/\1/p'; }

changelog=$(sed -n '1s/^vikorel (\([^)]*\)).*/\1/p' "$source/debian/changelog")
agree "debian/changelog's latest upstream version" "${changelog%-*}" "$version"
agree "NEWS's latest release" "$(sed -n 's/^Vikorel \([0-9][0-9.]*\) (.*)$/\1/p' "$source/NEWS" | head -1)" "$version"
# What is not yet released has one entry, above every release.
expect_text "NEWS's entry of unreleased changes, if any, is one, above the latest release" "" \
    "$(awk '/^Vikorel [0-9]/ { released = 1 }
        /^Unreleased$/ { if (released || seen) print FILENAME ":" FNR ": " $0; seen = 1 }' "$source/NEWS")"
agree "debian/control's Maintainer" "$(field control Maintainer | address)" "$contact"
agree "debian/control's Homepage" "$(field control Homepage)" "$homepage"
agree "debian/copyright's Upstream-Contact" "$(field copyright Upstream-Contact | address)" "$contact"
agree "debian/copyright's Source" "$(field copyright Source)" "$homepage"
agree "debian/upstream/metadata's Contact" "$(field upstream/metadata Contact | address)" "$contact"
agree "debian/upstream/metadata's Repository-Browse" "$(field upstream/metadata Repository-Browse)" "$homepage"
# A file name, a name, a tag or a define with this version in it, in any
# committed file but the three that write it. An unpacked tarball (a
# package's build) is not judged: its build folder holds its own path,
# which has the version in it, and its files are the commit's, which CI
# judged.
escaped=${version//./\\.}
written="(vikorel[-_]|Vikorel |verzia:? |VERSION=|[^0-9A-Za-z.]v)$escaped([^0-9]|\.[^0-9]|\$)"
if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$(realpath "$source")" ]; then
    stale=$(git -C "$source" grep -nE "$written" -- . ':!CMakeLists.txt' ':!NEWS' ':!debian/changelog' || true)
    expect_text "the version $version is written by hand only in CMakeLists.txt, NEWS and debian/changelog" \
        "" "$stale"
else
    echo "not judged here: where else the version is written (no git checkout: the commit's files are judged in CI)"
fi
summary
