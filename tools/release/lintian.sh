#!/usr/bin/env bash
# lintian over a build's .changes (the source and binary packages), pedantic
# and with its notes: it must say nothing. Debian 12's lintian knows the
# policy up to 4.6.2 and warns of any later Standards-Version; there only
# that tag is left out.
#   tools/release/lintian.sh CHANGES_FILE
set -euo pipefail
source "$(dirname "$0")/../lib/usage.sh"
usage="tools/release/lintian.sh CHANGES_FILE"
needs_arguments "$usage" 1 1 $#
needs_file "$usage" "the .changes file" "$1"
[[ $1 == *.changes ]] || refuse "$usage" "not a .changes file: '$1'"
options=(--pedantic -I --tag-display-limit 0)
[ "$(cut -d. -f1 /etc/debian_version)" = 12 ] && options+=(--suppress-tags newer-standards-version)
said=$(lintian "${options[@]}" "$1" 2>&1 | grep -v 'running with root privileges' || true)
if [ -z "$said" ]; then
    echo "PASS: lintian ${options[*]} says nothing"
else
    sed 's/^/  lintian: /' <<<"$said"
    echo "FAIL: lintian ${options[*]} has something to say"
    exit 1
fi
