#!/usr/bin/env bash
# Signing: the build's downloads are unsigned, as no certificate was given.
# A throwaway self-signed certificate then signs the program, the installer
# and the uninstaller it writes (windows/release/package.sh with VIKOREL_SIGN_*):
# each signature verifies; without its signature the program is the
# reproducible build's, and so is the uninstaller; signed twice, the
# downloads are the same. Signed with a time stamp from a time-stamp
# authority of the test's own on the loopback address (tsa.py, OpenSSL's
# `ts`), the program and the installer carry its RFC 3161 time stamp, by
# which their signatures outlive the certificate.
# shellcheck source=windows/tests/lib.sh
source "$(dirname "$0")/lib.sh"
signed_by() { # file, CA file: prints what osslsigncode verify concludes
    osslsigncode verify ${2:+-CAfile "$2"} -in "$1" 2>&1 | grep -E '^Signature verification|No signature found' |
        head -1 || echo "no answer from osslsigncode"
}
expect_text "without a certificate: the program is unsigned" "No signature found" \
    "$(signed_by "$RELEASE/vikorel.exe" | grep -o 'No signature found')"
expect_text "without a certificate: the installer is unsigned" "No signature found" \
    "$(signed_by "$RELEASE/vikorel-$VERSION-setup.exe" | grep -o 'No signature found')"

source "$PROJECT/windows/tests/certificates.sh"
certificate=$WORK/certificate
make_signer "$certificate" throwaway-password
sign_release() { # into [time-stamp URL]
    VIKOREL_SIGN_PKCS12=$certificate/signer.p12 VIKOREL_SIGN_PASSWORD=throwaway-password \
        VIKOREL_SIGN_TIMESTAMP_URL=${2:-} \
        bash "$PROJECT/windows/release/package.sh" "$PROJECT" "$OUT/build" "$1" | sed 's/^/  /'
}
sign_release "$WORK/signed"
ca=$certificate/certificate.pem
signed=$WORK/signed
expect_text "signed: the program" "Signature verification: ok" "$(signed_by "$signed/vikorel.exe" "$ca")"
expect_text "signed: the installer" "Signature verification: ok" \
    "$(signed_by "$signed/vikorel-$VERSION-setup.exe" "$ca")"
unzip -q -o "$signed/vikorel-$VERSION-windows.zip" -d "$WORK/signed-zip"
expect_same_file "signed: the zip carries the signed program" "$signed/vikorel.exe" \
    "$WORK/signed-zip/Vikorel/vikorel.exe"
osslsigncode remove-signature -in "$signed/vikorel.exe" -out "$WORK/unsigned.exe" >/dev/null
if same_but_checksum "$WORK/unsigned.exe" "$RELEASE/vikorel.exe"; then
    report pass "signed: without its signature the program is the reproducible build's"
else
    report fail "signed: without its signature the program is the reproducible build's"
fi

# The uninstaller exists only inside the installer: each installer is
# installed, its uninstaller kept, and uninstalled again.
installed="$WINEPREFIX/drive_c/Program Files/Vikorel"
install_and_keep() { # installer, where its uninstaller and program go
    mkdir -p "$2"
    wine "$1" /S
    wait_for test -f "$installed/uninstall.exe" || true
    cp "$installed/uninstall.exe" "$installed/vikorel.exe" "$2/" 2>/dev/null || true
    [ ! -f "$installed/uninstall.exe" ] || wine "$installed/uninstall.exe" /S || true
    wait_for test ! -e "$installed" || report fail "uninstalled again ($1)"
}
install_and_keep "$signed/vikorel-$VERSION-setup.exe" "$WORK/signed-installed"
install_and_keep "$RELEASE/vikorel-$VERSION-setup.exe" "$WORK/unsigned-installed"
expect_text "signed: the uninstaller the installer writes" "Signature verification: ok" \
    "$(signed_by "$WORK/signed-installed/uninstall.exe" "$ca")"
expect_same_file "signed: the installer installs the signed program" "$signed/vikorel.exe" \
    "$WORK/signed-installed/vikorel.exe"
osslsigncode remove-signature -in "$WORK/signed-installed/uninstall.exe" -out "$WORK/uninstall.exe" \
    >/dev/null 2>&1 || true
if [ -f "$WORK/uninstall.exe" ] && same_but_checksum "$WORK/uninstall.exe" "$WORK/unsigned-installed/uninstall.exe"
then
    report pass "signed: without its signature the uninstaller is the unsigned build's"
else
    report fail "signed: without its signature the uninstaller is the unsigned build's"
fi

sign_release "$WORK/signed-again"
if diff -r "$signed" "$WORK/signed-again" >/dev/null; then
    report pass "signed twice with one certificate: the same downloads"
else
    report fail "signed twice with one certificate: the same downloads: $(diff -r -q "$signed" "$WORK/signed-again")"
fi
# Signed with a time stamp from the test's own time-stamp authority.
tsa_process=""
tsa_url=""
if start_time_stamp_authority "$WORK/tsa"; then
    sign_release "$WORK/stamped" "$tsa_url"
    for download in vikorel.exe "vikorel-$VERSION-setup.exe"; do
        expect_text "signed with a time stamp: $download" \
            "Timestamp Server Signature verification: ok Signature verification: ok" \
            "$(stamped_and_signed "$WORK/stamped/$download" "$ca" "$WORK/tsa/root.pem")"
    done
    expect_text "the time-stamp authority was asked for each signature" yes \
        "$([ "$(wc -l <"$WORK/tsa/log")" -ge 2 ] && echo yes || echo no)"
else
    report fail "the test's time-stamp authority listens"
fi
kill "$tsa_process" 2>/dev/null || true
wait "$tsa_process" 2>/dev/null || true
summary
