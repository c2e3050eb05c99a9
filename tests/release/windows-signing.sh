#!/usr/bin/env bash
# Signing as a maintainer starts it: `make windows` in a scratch clone of the
# checked-out commit with a change not committed (which the downloads must
# carry), with VIKOREL_SIGN_PKCS12, VIKOREL_SIGN_PASSWORD and
# VIKOREL_SIGN_TIMESTAMP_URL set (docs/windows.md: Signing), a throwaway
# certificate and a time-stamp authority of the test's own on this
# machine's loopback address, which the build root shares. The program, the
# installer and the zip's program must each carry a signature and a time
# stamp that verify, and the authority must have been asked: a setting that
# no longer reaches the root (the Makefile's sudo, windows/run.sh) fails.
# This script builds; tests/scripts/test_maintainer_signing.py judges, its
# JUnit XML in PROJECT_DIR/build/evidence/pytest.
#   tests/release/windows-signing.sh PROJECT_DIR
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/release/windows-signing.sh PROJECT_DIR"
needs_arguments "$usage" 1 1 $#
needs_checkout "$usage" "the project" "$1"
project=$(realpath "$1")
# shellcheck source=windows/tests/certificates.sh
source "$project/windows/tests/certificates.sh"
"$project/tools/install-packages.sh" osslsigncode openssl python3 python3-pytest
git() { command git -c safe.directory='*' "$@"; }
scratch=$(mktemp -d /var/tmp/vikorel-signing.XXXXXX)
tsa_process=
trap '[ -z "$tsa_process" ] || kill "$tsa_process" 2>/dev/null; rm -rf "$scratch"' EXIT
clone=$scratch/vikorel
# The tree as it is: the last commit, with its uncommitted changes.
source "$project/tools/lib/checkout.sh"
clone_as_it_is "$project" "$clone"
# A contributor's uncommitted change, which the downloads must carry: the
# build takes the tree as it is.
uncommitted="An uncommitted line of the signing test's."
echo "$uncommitted" >"$scratch/uncommitted"
echo "$uncommitted" >>"$clone/LICENSE"

make_signer "$scratch/signer" "a throwaway password"
start_time_stamp_authority "$scratch/tsa" || {
    echo "FAIL: the test's time-stamp authority did not listen within 30 s"
    exit 1
}
echo "== make windows, signed with a throwaway certificate, time-stamped by $tsa_url"
# Only what ships: the tests under Wine are not run here.
VIKOREL_SIGN_PKCS12=$scratch/signer/signer.p12 VIKOREL_SIGN_PASSWORD="a throwaway password" \
    VIKOREL_SIGN_TIMESTAMP_URL=$tsa_url VIKOREL_WINDOWS_TESTS=OFF make -C "$clone" windows

mkdir -p "$project/build/evidence/pytest"
/usr/bin/python3 "$project/tests/scripts/run.py" test_maintainer_signing.py \
    "$project/build/evidence/pytest/windows_signing.xml" --signed-build "$scratch"
