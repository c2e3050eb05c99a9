#!/usr/bin/env bash
# The program's link, made to list what it reads: lld --verbose names every
# file it reads and every archive member it loads. All it prints goes to LOG,
# for windows/release/notices.py; its warnings and errors are passed on as well.
#   link-with-log.sh LOG LINK_COMMAND...   (CMake's RULE_LAUNCH_LINK)
set -uo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="link-with-log.sh LOG LINK_COMMAND..."
needs_arguments "$usage" 2 "" $#
log=$1
shift
"$@" -Wl,--verbose 2>"$log"
status=$?
grep -E '(warning|error):' "$log" >&2
exit $status
