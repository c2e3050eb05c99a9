#!/usr/bin/env bash
# SHA256SUMS beside the downloads: it names the three downloads and the two
# texts beside them, and every sum holds.
# shellcheck source=windows/tests/lib.sh
source "$(dirname "$0")/lib.sh"
listed=$(awk '{ print $2 }' "$RELEASE/SHA256SUMS" | LC_ALL=C sort | xargs)
expect_text "SHA256SUMS names the downloads and the texts beside them" \
    "LICENSE.txt THIRD-PARTY-NOTICES.txt vikorel-$VERSION-setup.exe vikorel-$VERSION-windows.zip vikorel.exe" \
    "$listed"
if (cd "$RELEASE" && sha256sum --strict -c SHA256SUMS | sed 's/^/  /'); then
    report pass "sha256sum -c SHA256SUMS"
else
    report fail "sha256sum -c SHA256SUMS"
fi
summary
