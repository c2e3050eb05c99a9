#!/usr/bin/env bash
# The package names of debian/control's Build-Depends, one a line: the one
# list of what building Vikorel needs, which the Makefile installs too.
# Version bounds, architectures and build profiles are dropped, and
# debhelper-compat, which only the package build needs.
#   tools/build-depends.sh
set -euo pipefail
awk '/^Build-Depends:/ { on = 1; sub(/^Build-Depends:/, "") }
     on && /^[^ \t]/ && !/^Build-Depends:/ { exit }
     on { print }' "$(dirname "$0")/../debian/control" |
    tr ',' '\n' |
    sed -e 's/([^)]*)//g' -e 's/<[^>]*>//g' -e 's/\[[^]]*\]//g' |
    awk 'NF && $1 != "debhelper-compat" { print $1 }'
