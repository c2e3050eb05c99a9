#!/usr/bin/env bash
# lintian over a build's .changes (the source and binary packages): errors
# and warnings fail on every release. On Debian 13, the release the project
# makes its downloads in, it runs pedantic and with its notes (-I), and must
# say nothing at all. On another release it runs the same way, but a tag that
# only says that release's policy differs from what an older release the
# package is built on needs is accepted, by name, with the reason said.
#   tools/release/lintian.sh CHANGES_FILE
set -euo pipefail
source "$(dirname "$0")/../lib/usage.sh"
usage="tools/release/lintian.sh CHANGES_FILE"
needs_arguments "$usage" 1 1 $#
needs_file "$usage" "the .changes file" "$1"
[[ $1 == *.changes ]] || refuse "$usage" "not a .changes file: '$1'"

# tag|release where it is accepted (a codename, or "newer": any release
# after Debian 13)|why
accepted_tags=(
    "newer-standards-version|bookworm|Debian 12's lintian knows the policy up to 4.6.2; the package follows Debian 13's"
    "out-of-date-standards-version|newer|the package follows Debian 13's policy, the release its downloads are made in"
    "package-uses-old-debhelper-compat-version|newer|Debian 12's debhelper has compat 14 only as experimental; 13 builds on both"
    "redundant-priority-optional-field|newer|Debian 12's dpkg does not yet take optional for granted, and its lintian asks for Priority"
    "redundant-rules-requires-root-no-field|newer|Debian 12's dpkg defaults to Rules-Requires-Root: binary-targets; no must be said"
)
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
options=(--pedantic -I --tag-display-limit 0)
suppressed=()
for entry in "${accepted_tags[@]}"; do
    IFS='|' read -r tag where why <<<"$entry"
    case $where in
    newer) [[ $codename != bookworm && $codename != trixie ]] || continue ;;
    *) [ "$codename" = "$where" ] || continue ;;
    esac
    echo "accepted on Debian $codename: $tag ($why)"
    suppressed+=("$tag")
done
[ ${#suppressed[@]} -eq 0 ] || options+=(--suppress-tags "$(IFS=,; echo "${suppressed[*]}")")
said=$(lintian "${options[@]}" "$1" 2>&1 | grep -v 'running with root privileges' || true)
if [ -z "$said" ]; then
    echo "PASS: lintian ${options[*]} says nothing"
else
    sed 's/^/  lintian: /' <<<"$said"
    echo "FAIL: lintian ${options[*]} has something to say"
    exit 1
fi
