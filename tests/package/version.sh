#!/usr/bin/env bash
# One version everywhere: the project's (CMake, which the window's "verzia:"
# line shows), the Debian changelog's, the metainfo's latest release and the
# manual pages' headers.
#   tests/package/version.sh PROJECT_VERSION SOURCE_DIR
set -euo pipefail
version=$1
source=$2
failures=0
agree() { # where, its version
    if [ "$2" = "$version" ]; then
        echo "PASS: $1 is $version"
    else
        echo "FAIL: $1 is '$2', the project is $version"
        failures=$((failures + 1))
    fi
}
agree "debian/changelog" "$(sed -n '1s/^vikorel (\([^)]*\)).*/\1/p' "$source/debian/changelog")"
agree "the metainfo's latest release" \
    "$(grep -o '<release version="[^"]*"' "$source/app/org.example.Vikorel.metainfo.xml" |
        head -1 | cut -d'"' -f2)"
for page in vikorel.1 vikorel.sk.1; do
    agree "$page" "$(sed -n '1s/^\.TH .*"vikorel \([^"]*\)".*/\1/p' "$source/app/$page")"
done
[ "$failures" -eq 0 ]
