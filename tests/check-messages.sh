#!/usr/bin/env bash
# What tools/lib/checks.sh says when two texts differ: the first character
# where they part, as code points, also in the C locale that ctest and the
# roots run with, where a character is more than one byte.
#   tests/check-messages.sh
set -euo pipefail
source "$(dirname "$0")/../tools/lib/usage.sh"
needs_arguments "tests/check-messages.sh" 0 0 $#
source "$(dirname "$0")/../tools/lib/checks.sh"
export LC_ALL=C

# expected | actual | what first_difference says
while IFS='|' read -r expected actual said; do
    expect_text "'$expected' against '$actual'" "$said" "$(first_difference "$expected" "$actual")"
done <<'TABLE'
streda|stredа|; from character 6 on: expected U+0061 'a', got U+0430 'а'
nedeľa|nedela|; from character 5 on: expected U+013E 'ľ', got U+006C 'l'
15. 3.|15. 3.|; from character 4 on: expected U+0020 ' ', got U+00A0 ' '
pondelok|pondelok.|; from character 9 on: expected the end, got U+002E '.'
|x|; from character 1 on: expected the end, got U+0078 'x'
TABLE
summary
