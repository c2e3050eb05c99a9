#!/usr/bin/env bash
# Inside the root of windows/run.sh: two builds' downloads, compared byte for
# byte. Where they differ, diffoscope (installed then) says where, in a
# report in REPORT_DIR.
#   windows/release/compare-builds.sh FIRST_RELEASE_DIR SECOND_RELEASE_DIR REPORT_DIR
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="windows/release/compare-builds.sh FIRST_RELEASE_DIR SECOND_RELEASE_DIR REPORT_DIR"
needs_arguments "$usage" 3 3 $#
needs_directory "$usage" "the first build's downloads" "$1"
needs_directory "$usage" "the second build's downloads" "$2"
first=$1
second=$2
findings=$3
echo "== the downloads of two builds of one commit"
(cd "$first" && sha256sum *) | sed 's/^/  /'
if diff -r "$first" "$second" >/dev/null; then
    echo "PASS: the two builds are byte for byte the same ($(ls "$first" | wc -l) files)"
    exit 0
fi
echo "FAIL: the two builds differ:"
diff -r -q "$first" "$second" | sed 's/^/  /' || true
echo "where they differ, as diffoscope finds it: $findings"
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends diffoscope-minimal >/dev/null
mkdir -p "$findings"
diffoscope --text "$findings/diffoscope.txt" --html-dir "$findings/html" "$first" "$second" || true
head -c 20000 "$findings/diffoscope.txt"
exit 1
