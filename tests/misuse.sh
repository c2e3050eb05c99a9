#!/usr/bin/env bash
# Every script that a person, the Makefile or CI runs refuses what it cannot
# do: called with no argument, or with a wrong one, it says in one line how
# it is used and why not, and exits 2, before it builds, downloads, starts or
# leaves anything (no root is made, no cache is written).
#   tests/misuse.sh PROJECT_DIR
set -euo pipefail
source "$(dirname "$0")/../tools/lib/usage.sh"
usage="tests/misuse.sh PROJECT_DIR"
needs_arguments "$usage" 1 1 $#
needs_directory "$usage" "the project" "$1"
project=$(realpath "$1")
source "$project/tools/lib/checks.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"
# A checkout with an uncommitted change.
git init -q "$work/changed"
echo committed >"$work/changed/file"
git -C "$work/changed" add file
git -C "$work/changed" -c user.name=test -c user.email=test@example.org commit -qm file
echo changed >"$work/changed/file"
# Where a misused script would make a root or build Qt: it must stay empty.
export VIKOREL_ROOT_CACHE=$work/roots VIKOREL_QT_CACHE=$work/qt

# script|arguments, split at blanks; EMPTY stands for an empty folder,
# CHANGED for a checkout with an uncommitted change, NOTHING for an empty
# argument.
misuses=(
    'tools/release/lintian.sh|'
    'tools/release/lintian.sh|/nonexistent/vikorel.changes'
    'tests/package/clean-roots.sh|'
    'tests/package/clean-roots.sh|. plain'
    'tests/package/check.sh|'
    'tests/package/check.sh|/nonexistent build/package org.example.vikorel 1.0'
    'tests/package/version.sh|'
    'tests/package/version.sh|/nonexistent 1.0 a@example.org https://example.org'
    'tools/release/licensing.sh|'
    'tools/release/licensing.sh|/nonexistent'
    'tests/debian13/run.sh|'
    'tests/debian13/run.sh|. plain'
    'tests/debian13/run.sh|. trixie desktpo'
    'tests/e2e/run.sh|'
    'tests/e2e/run.sh|/nonexistent/vikorel'
    'tests/a11y/run.sh|'
    'tests/a11y/run.sh|/nonexistent/vikorel'
    'tests/look/run.sh|'
    'tests/look/run.sh|/bin/true /bin/true 5.15'
    'tests/wayland/run.sh|'
    'tests/wayland/run.sh|/nonexistent/vikorel org.example.vikorel'
    'tests/subreaper.sh|'
    'tests/subreaper.sh|/nonexistent/subreaper'
    'windows/run.sh|'
    'windows/run.sh|tset .'
    'windows/run.sh|build . -R upgrade'
    'windows/run.sh|build /nonexistent'
    'windows/run.sh|reproducible CHANGED'
    'tools/install-packages.sh|'
    'tools/install-packages.sh|--bogus'
    'tools/source-tarball.sh|'
    'tools/source-tarball.sh|NOTHING'
    'tools/release/release.sh|'
    'tools/release/release.sh|EMPTY'
    'tools/release/rehearsal.sh|'
    'tools/release/rehearsal.sh|EMPTY'
    'tests/release/windows-signing.sh|'
    'tests/release/windows-signing.sh|EMPTY'
    'tests/release/version-numbers.sh|'
    'tests/release/version-numbers.sh|/nonexistent'
    'tests/targets.sh|'
    'tests/targets.sh|/nonexistent'
    'windows/build.sh|'
    'windows/build.sh|/nonexistent'
    'windows/release/package.sh|'
    'windows/release/package.sh|. /nonexistent /nonexistent'
    'windows/release/sign.sh|'
    'windows/release/sign.sh|/nonexistent/vikorel.exe'
    'windows/release/compare-builds.sh|'
    'windows/release/compare-builds.sh|/nonexistent /nonexistent /nonexistent'
    'windows/tests/session.sh|'
    'windows/tests/session.sh|/nonexistent'
    'windows/toolchain/link-with-log.sh|'
    'bench/startup.sh|'
    'bench/startup.sh|/nonexistent'
    'bench/startup.sh|build many'
)
for misuse in "${misuses[@]}"; do
    script=${misuse%%|*}
    words=${misuse#*|}
    read -r -a arguments <<<"$words"
    arguments=("${arguments[@]/#EMPTY/$work/empty}")
    arguments=("${arguments[@]/#CHANGED/$work/changed}")
    arguments=("${arguments[@]/#NOTHING/}")
    status=0
    (cd "$project" && timeout 20 bash "$script" "${arguments[@]}") >"$work/said" 2>&1 </dev/null || status=$?
    lines=$(wc -l <"$work/said")
    name="$script ${words:-(no argument)}"
    if [ "$status" -eq 2 ] && [ "$lines" -eq 1 ] && grep -q "^usage: " "$work/said"; then
        report pass "$name: $(cat "$work/said")"
    else
        report fail "$name: exit status $status, $lines lines: $(head -c 300 "$work/said" | paste -sd '|')"
    fi
done
expect_text "nothing made in the roots' or Qt's cache" "" "$(ls "$work/roots" "$work/qt" 2>/dev/null)"
summary
