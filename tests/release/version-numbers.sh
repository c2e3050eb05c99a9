#!/usr/bin/env bash
# tools/lib/version.sh: the next version and the four numbers Windows
# compares, worked out as numbers (2.9 -> 2.10, not 3.0 or 2.91), for
# versions of two and three parts; any other form refused.
#   tests/release/version-numbers.sh PROJECT_DIR
set -uo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/release/version-numbers.sh PROJECT_DIR"
needs_arguments "$usage" 1 1 $#
needs_file "$usage" "the project's tools/lib/version.sh" "$1/tools/lib/version.sh"
source "$1/tools/lib/checks.sh"
source "$1/tools/lib/version.sh"

# version | next minor | next patch | Windows
while IFS='|' read -r version minor patch windows; do
    expect_text "$version: next minor, next patch, Windows" "$minor $patch $windows" \
        "$(next_version "$version" minor) $(next_version "$version" patch) $(windows_version "$version")"
done <<'TABLE'
1.0|1.1|1.0.1|1.0.0.0
1.0.1|1.1|1.0.2|1.0.1.0
2.9|2.10|2.9.1|2.9.0.0
2.10.3|2.11|2.10.4|2.10.3.0
0.1.9|0.2|0.1.10|0.1.9.0
TABLE

for bad in "" 1 1.0.0.0 v9.99 9.99-rc1 "1.0 " 1..0; do
    if windows_version "$bad" >/dev/null 2>&1 || next_version "$bad" patch >/dev/null 2>&1; then
        report fail "'$bad' refused"
    else
        report pass "'$bad' refused"
    fi
done
expect_success "neither minor nor patch refused" bash -c "! (source '$1/tools/lib/version.sh'; next_version 1.0 major 2>/dev/null)"
expect_text "the project's version is one of these" yes \
    "$(valid_version "$(project_version "$1")" 2>/dev/null && echo yes || echo no)"
summary
