#!/usr/bin/env bash
# Inside the root of windows/run.sh: the downloads, from the program that
# windows/build.sh linked and the notices it wrote, into RELEASE_DIR:
#   vikorel.exe                      the program alone
#   vikorel-VERSION-windows.zip      the program, its licence and the notices
#   vikorel-VERSION-setup.exe        the installer, which installs the same
#   LICENSE.txt, THIRD-PARTY-NOTICES.txt
#   SHA256SUMS                       the checksums of all of them
# Every file's time is SOURCE_DATE_EPOCH (the last commit's), so two builds
# of one commit are byte for byte the same.
#
# Signing: when VIKOREL_SIGN_PKCS12 names a PKCS#12 file (its password in
# VIKOREL_SIGN_PASSWORD, a time-stamp server in VIKOREL_SIGN_TIMESTAMP_URL),
# the program, the installer and the uninstaller inside it are signed
# (windows/release/sign.sh); the zip and the installer carry the signed program.
#   windows/release/package.sh PROJECT_DIR BUILD_DIR RELEASE_DIR
set -euo pipefail
source "$(dirname "$0")/../../tools/lib/usage.sh"
usage="windows/release/package.sh PROJECT_DIR BUILD_DIR RELEASE_DIR"
needs_arguments "$usage" 3 3 $#
needs_directory "$usage" "the project" "$1"
needs_file "$usage" "the build's version file" "$2/version"
project=$1
build=$2
release=$3
here=$project/windows
version=$(cat "$build/version") # the project's, which the configuration wrote
: "${SOURCE_DATE_EPOCH:?the time of the commit being built}"
# Zip's times are local times.
export TZ=UTC

rm -rf "$release"
mkdir -p "$release/Vikorel"
cp "$build/vikorel.exe" "$release/Vikorel/vikorel.exe"
cp "$build/THIRD-PARTY-NOTICES.txt" "$release/Vikorel/"
# CR LF, for Notepad of Windows 10 before 1809.
sed 's/$/\r/' "$project/LICENSE" >"$release/Vikorel/LICENSE.txt"
chmod 644 "$release/Vikorel/"*

if [ -n "${VIKOREL_SIGN_PKCS12:-}" ]; then
    echo "Signing with $VIKOREL_SIGN_PKCS12${VIKOREL_SIGN_TIMESTAMP_URL:+, time-stamped by $VIKOREL_SIGN_TIMESTAMP_URL}"
    bash "$here/release/sign.sh" "$release/Vikorel/vikorel.exe"
    signing=(-DSIGN="bash $here/release/sign.sh")
else
    echo "Not signed: VIKOREL_SIGN_PKCS12 names no certificate (docs/windows.md: Signing)"
    signing=()
fi
touch -d "@$SOURCE_DATE_EPOCH" "$release/Vikorel" "$release/Vikorel/"*

# The portable zip: its entries in a fixed order, without the extra fields
# that hold owners and further times.
(cd "$release" && find Vikorel | LC_ALL=C sort |
    zip -q -X -D -@ "vikorel-$version-windows.zip")

# The installer stores each file's time, which it gives the installed file.
makensis -V2 -DVERSION="$version" -DDIST="$release/Vikorel" -DLICENSE="$release/Vikorel/LICENSE.txt" \
    "${signing[@]}" -DOUTFILE="$release/vikorel-$version-setup.exe" "$here/installer/installer.nsi"

mv "$release/Vikorel/"* "$release/"
rmdir "$release/Vikorel"
(cd "$release" && sha256sum vikorel.exe "vikorel-$version-windows.zip" "vikorel-$version-setup.exe" \
    LICENSE.txt THIRD-PARTY-NOTICES.txt >SHA256SUMS)
touch -d "@$SOURCE_DATE_EPOCH" "$release"/*
