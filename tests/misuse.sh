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
# A checkout with an uncommitted change, where git is installed (a
# package's build root may have none).
if command -v git >/dev/null; then
    git init -q "$work/changed"
    echo committed >"$work/changed/file"
    git -C "$work/changed" add file
    git -C "$work/changed" -c user.name=test -c user.email=test@example.org commit -qm file
    echo changed >"$work/changed/file"
fi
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
    'tests/package/version.sh|'
    'tests/package/version.sh|/nonexistent 1.0 a@example.org https://example.org'
    'tools/release/licensing.sh|'
    'tools/release/licensing.sh|/nonexistent'
    'tests/debian13/run.sh|'
    'tests/debian13/run.sh|. plain'
    'tests/debian13/run.sh|. trixie desktpo'
    'tools/lib/window-manager.sh|'
    'tools/lib/window-manager.sh|twm EMPTY'
    'tests/subreaper.sh|'
    'tools/lib/compositor.sh|'
    'tools/lib/compositor.sh|mutter 1 EMPTY'
    'tools/lib/compositor.sh|weston 1.5 EMPTY'
    'tools/lib/compositor.sh|kwin 1.25 /nonexistent'
    'tools/lib/screen-reader.sh|'
    'tools/lib/screen-reader.sh|/nonexistent'
    'tools/lib/system-session.sh|'
    'tools/lib/system-session.sh|/nonexistent/test_case.py EMPTY/cases.xml'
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
    'tools/source-tarball.sh|EMPTY no-such-commit'
    'tools/release/release.sh|'
    'tools/release/release.sh|EMPTY'
    'tools/release/rehearsal.sh|'
    'tools/release/rehearsal.sh|EMPTY'
    'tests/release/windows-signing.sh|'
    'tests/release/windows-signing.sh|EMPTY'
    'tests/release/source-tarball.sh|'
    'tests/release/source-tarball.sh|EMPTY'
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
    'windows/tests/wine-run.sh|'
    'tests/isolation.sh|extra'
    'tests/library/run.py|'
    'tests/helpers.py|'
    'tests/helpers.py|/nonexistent'
    'tools/test.sh|'
    'tools/test.sh|/nonexistent'
    'tools/test-summary.py|'
    'windows/release/declared_versions.py|'
    'windows/release/declared_versions.py|check /nonexistent'
    'tools/lint.sh|--bogus'
    'tests/misuse.sh|'
    'tests/misuse.sh|/nonexistent'
    'windows/toolchain/link-with-log.sh|'
    'bench/startup.sh|'
    'bench/startup.sh|/nonexistent'
    'bench/startup.sh|build many'
)
# The tests under Wine take their paths from the session's environment: run
# by hand without it, or with a concern that is not there, each refuses; so
# does one given a project that is not there.
misuses+=('windows/tests/run.py|' 'windows/tests/run.py|no-such-concern EMPTY/x.xml'
    'windows/tests/run.py|portable EMPTY/x.xml'
    'windows/tests/run.py|portable EMPTY/x.xml|PROJECT=/nonexistent OUT=EMPTY RELEASE=EMPTY VERSION=9.9 WORK=EMPTY WINEPREFIX=EMPTY DISPLAY=:0')
# A script refused leaves nothing behind: not at the root of the file
# system, in /var/tmp, the checkout, or the home folder and temporary folder
# it is given (the runs' own, which must stay empty).
mkdir "$work/home" "$work/tmp"
# The checkout is listed by find, not git: an unpacked tarball (the
# package's build) has no git, and its build folder is its own.
outside_the_scratch() {
    ls -A / /var/tmp "$work/home" "$work/tmp"
    find "$project" \( -path "$project/build*" -o -path "$project/obj-*" -o -path "$project/.git" \) -prune -o -print |
        sort
}
outside_the_scratch >"$work/before"
# What a runner would have set, which a run by hand has not.
unset PROJECT OUT RELEASE VERSION WORK WINEPREFIX
for misuse in "${misuses[@]}"; do
    script=${misuse%%|*}
    words=${misuse#*|}
    if [[ $words == *CHANGED* ]] && [ ! -d "$work/changed" ]; then
        echo "not tried here, where git is not installed: $script $words"
        continue
    fi
    settings=()
    if [[ $words == *'|'* ]]; then
        read -r -a settings <<<"${words#*|}"
        settings=("${settings[@]/%=EMPTY/=$work/empty}")
        words=${words%%|*}
    fi
    read -r -a arguments <<<"$words"
    arguments=("${arguments[@]/#EMPTY/$work/empty}")
    arguments=("${arguments[@]/#CHANGED/$work/changed}")
    arguments=("${arguments[@]/#NOTHING/}")
    status=0
    runner=bash
    [[ $script == *.py ]] && runner=python3
    (cd "$project" && HOME=$work/home TMPDIR=$work/tmp timeout 20 env "${settings[@]}" \
        "$runner" "$script" "${arguments[@]}") >"$work/said" 2>&1 </dev/null || status=$?
    lines=$(wc -l <"$work/said")
    name="$script ${words:-(no argument)}${settings:+ with ${settings[*]}}"
    outside_the_scratch >"$work/after"
    if ! cmp -s "$work/before" "$work/after"; then
        report fail "$name: left behind: $(diff "$work/before" "$work/after" | grep '^[<>]' | head -5 | paste -sd '|')"
        cp "$work/after" "$work/before"
    elif [ "$status" -eq 2 ] && [ "$lines" -eq 1 ] && grep -q "^usage: " "$work/said"; then
        report pass "$name: $(cat "$work/said")"
    else
        report fail "$name: exit status $status, $lines lines: $(head -c 300 "$work/said" | paste -sd '|')"
    fi
done
expect_text "nothing made in the roots' or Qt's cache" "" "$(ls "$work/roots" "$work/qt" 2>/dev/null)"
summary
