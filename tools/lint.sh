#!/usr/bin/env bash
# The project's own files against its style, tracked or new (what .gitignore
# leaves out is not the project's): shellcheck's warnings and errors over
# every shell script, flake8 over every Python script, and the formatters'
# checks: clang-format (.clang-format) over the C++ files, black
# (pyproject.toml) over the Python ones, cmake-format (.cmake-format.py)
# over the CMake ones. Prints what differs and how to mend it; fails if
# anything does. With --fix (make format) the formatters first rewrite the
# files; what is left is for a person to mend.
#   tools/lint.sh [--fix]
set -euo pipefail
source "$(dirname "$0")/lib/usage.sh"
usage="tools/lint.sh [--fix]"
needs_arguments "$usage" 0 1 $#
[ $# -eq 0 ] || needs_one_of "$usage" "the option" "$1" --fix
fix=${1:-}
cd "$(dirname "$0")/.."
needs_checkout "$usage" "the project" .

# Tracked files that are still there, and new ones that are not ignored.
mapfile -t files < <(git ls-files --cached --others --exclude-standard | sort -u |
    while read -r file; do [ -f "$file" ] && echo "$file"; done)
of_kind() { # grep -E pattern of names
    printf '%s\n' "${files[@]}" | grep -E "$1" || true
}
mapfile -t scripts < <(for file in "${files[@]}"; do
    case $file in
    *.sh) echo "$file" ;;
    *.py | *.md | *.txt | *.cmake) ;;
    *) head -c 64 "$file" | head -1 | grep -qE '^#!.*/(env )?(ba)?sh' && echo "$file" ;;
    esac
done)
mapfile -t cxx < <(of_kind '\.(cpp|h)$')
mapfile -t python < <(of_kind '\.py$')
mapfile -t cmake < <(of_kind '(^|/)CMakeLists\.txt$|\.cmake$')

if [ -n "$fix" ]; then
    clang-format -i "${cxx[@]}"
    black -q "${python[@]}"
    cmake-format -i "${cmake[@]}"
fi

failed=()
check() { # what, how it is mended, command...
    local what=$1 mend=$2
    shift 2
    echo "$what"
    "$@" || failed+=("$what: $mend")
}
check "shellcheck: ${#scripts[@]} scripts" "by hand, as each finding says" \
    shellcheck -S warning "${scripts[@]}"
check "flake8: ${#python[@]} Python scripts" "by hand, as each finding says" \
    flake8 "${python[@]}"
check "clang-format: ${#cxx[@]} C++ files" "make format rewrites them" \
    clang-format --dry-run --Werror "${cxx[@]}"
check "black: ${#python[@]} Python scripts" "make format rewrites them" \
    black --check --diff -q "${python[@]}"
check "cmake-format: ${#cmake[@]} CMake files" "make format rewrites them" \
    cmake-format --check "${cmake[@]}"

if [ "${#failed[@]}" -eq 0 ]; then
    echo "lint: clean"
    exit 0
fi
echo "lint: FAILED"
printf '  %s\n' "${failed[@]}"
exit 1
