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
#   tests/release/windows-signing.sh PROJECT_DIR
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="tests/release/windows-signing.sh PROJECT_DIR"
needs_arguments "$usage" 1 1 $#
needs_checkout "$usage" "the project" "$1"
project=$(realpath "$1")
source "$project/tools/lib/checks.sh"
# shellcheck source=windows/tests/certificates.sh
source "$project/windows/tests/certificates.sh"
"$project/tools/install-packages.sh" osslsigncode openssl python3 unzip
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
echo "$uncommitted" >>"$clone/LICENSE"

make_signer "$scratch/signer" "a throwaway password"
start_time_stamp_authority "$scratch/tsa" || { report fail "the test's time-stamp authority listens"; summary; }
echo "== make windows, signed with a throwaway certificate, time-stamped by $tsa_url"
# Only what ships: the tests under Wine are not run here.
VIKOREL_SIGN_PKCS12=$scratch/signer/signer.p12 VIKOREL_SIGN_PASSWORD="a throwaway password" \
    VIKOREL_SIGN_TIMESTAMP_URL=$tsa_url VIKOREL_WINDOWS_TESTS=OFF make -C "$clone" windows

release=$clone/build/windows/release
version=$(cat "$clone/build/windows/build/version")
unzip -q "$release/vikorel-$version-windows.zip" -d "$scratch/zip"
for download in "$release/vikorel.exe" "$release/vikorel-$version-setup.exe" "$scratch/zip/Vikorel/vikorel.exe"; do
    expect_text "signed and time-stamped: ${download#"$scratch"/}" \
        "Timestamp Server Signature verification: ok Signature verification: ok" \
        "$(stamped_and_signed "$download" "$scratch/signer/certificate.pem" "$scratch/tsa/root.pem")"
done
expect_text "the downloads built from the tree with its uncommitted change" "$uncommitted" \
    "$(tail -1 "$release/LICENSE.txt" | tr -d '\r')"
# The program, the uninstaller and the installer.
expect_text "the time-stamp authority was asked for each signature" yes \
    "$([ "$(wc -l <"$scratch/tsa/log")" -ge 3 ] && echo yes || echo no)"
summary
