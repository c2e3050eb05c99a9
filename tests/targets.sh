#!/usr/bin/env bash
# Every target that `make help` lists is in docs/building.md's table, with
# the same note, and the table lists no target that make does not have.
#   tests/targets.sh PROJECT_DIR
set -euo pipefail
source "$(dirname "$0")/../tools/lib/usage.sh"
usage="tests/targets.sh PROJECT_DIR"
needs_arguments "$usage" 1 1 $#
needs_file "$usage" "the project's Makefile" "$1/Makefile"
source "$(dirname "$0")/../tools/lib/checks.sh"
helped=$(make --no-print-directory -C "$1" help | sed -E 's/^make ([^ ]+) +(.*)$/\1|\2/')
[ -n "$helped" ] || { report fail "make help lists targets"; summary; }
documented=$(sed -nE 's/^\| `make ([^`]+)` \| (.*) \|$/\1|\2/p' "$1/docs/building.md" |
    sed -E 's/ \(\[[^]]*\]\([^)]*\)\)$//')
expect_text "docs/building.md's table is make help's list" "$helped" "$documented"
summary
