#!/usr/bin/env bash
# Signs a Windows program in place (Authenticode, SHA-256) with the PKCS#12
# certificate that VIKOREL_SIGN_PKCS12 names, its password in
# VIKOREL_SIGN_PASSWORD; with an RFC 3161 time stamp from
# VIKOREL_SIGN_TIMESTAMP_URL when that is set. Without a time stamp the
# signing time is SOURCE_DATE_EPOCH, so that signing the same build with the
# same certificate gives the same bytes. Used by windows/release/package.sh, and by
# makensis for the installer and its uninstaller.
#   windows/release/sign.sh FILE
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="windows/release/sign.sh FILE (with VIKOREL_SIGN_PKCS12 and VIKOREL_SIGN_PASSWORD set)"
needs_arguments "$usage" 1 1 $#
needs_file "$usage" "the program to sign" "$1"
[ -n "${VIKOREL_SIGN_PKCS12:-}" ] || refuse "$usage" "VIKOREL_SIGN_PKCS12 names no certificate"
file=$1
options=(-pkcs12 "$VIKOREL_SIGN_PKCS12" -h sha256 -n Vikorel)
if [ -n "${VIKOREL_SIGN_TIMESTAMP_URL:-}" ]; then
    options+=(-ts "$VIKOREL_SIGN_TIMESTAMP_URL")
else
    options+=(-time "$SOURCE_DATE_EPOCH")
fi
# The password through a pipe, never on a command line.
osslsigncode sign "${options[@]}" -readpass <(printf '%s' "${VIKOREL_SIGN_PASSWORD:-}") \
    -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
