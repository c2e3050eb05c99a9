#!/usr/bin/env bash
# The project's own files against its style: shellcheck's warnings and
# errors over every shell script, and clang-format's check (.clang-format)
# over every C++ file. Prints what differs; fails if anything does.
#   tools/lint.sh
set -euo pipefail
cd "$(dirname "$0")/.."
status=0

# Shell scripts: *.sh, and files whose first line names a shell.
mapfile -t scripts < <(git ls-files | while read -r file; do
    case $file in
    *.sh) echo "$file" ;;
    *) [ -f "$file" ] && head -c 64 "$file" | head -1 | grep -qE '^#!.*/(env )?(ba)?sh' && echo "$file" ;;
    esac
done)
echo "shellcheck: ${#scripts[@]} scripts"
shellcheck -S warning "${scripts[@]}" || status=1

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
echo "clang-format: ${#sources[@]} files"
clang-format --dry-run --Werror "${sources[@]}" || status=1

[ "$status" -eq 0 ] && echo "lint: clean"
exit "$status"
