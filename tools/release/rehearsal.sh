#!/usr/bin/env bash
# A rehearsal of the next release, as root (make release-rehearsal): in a
# scratch clone of the tree as it is (uncommitted changes included), the
# steps of docs/releasing.md for
# the next patch version (1.0 -> 1.0.1): the one line of CMakeLists.txt, an
# entry in NEWS and in debian/changelog, a commit and its tag; then
# `make release` with a throwaway OpenPGP key. Every artefact must then say
# the new version: the file names, the Debian package's version, both manual
# pages, the metainfo's latest release, the window's "verzia:" line in the
# Linux and the Windows program; under Wine, the version resources and the
# installer's entry in Add/Remove Programs (the resources and installer
# tests, run on the rehearsal's build). SHA256SUMS must verify, and its
# signature with gpg --verify. Nothing is left behind.
#   tools/release/rehearsal.sh PROJECT_DIR
set -euo pipefail
source "$(dirname "$0")/../lib/usage.sh"
usage="tools/release/rehearsal.sh PROJECT_DIR"
needs_arguments "$usage" 1 1 $#
needs_checkout "$usage" "the project" "$1"
project=$(realpath "$1")
source "$project/tools/lib/checks.sh"
git() { command git -c safe.directory='*' "$@"; }
scratch=$(mktemp -d /var/tmp/vikorel-rehearsal.XXXXXX)
trap 'gpgconf --kill all 2>/dev/null || true; rm -rf "$scratch"' EXIT
clone=$scratch/vikorel
# The tree as it is: the last commit, with its uncommitted changes.
source "$project/tools/lib/checkout.sh"
clone_as_it_is "$project" "$clone"

# The steps of docs/releasing.md, for the harder case: a patch release,
# whose version has three numbers (1.0 -> 1.0.1).
source "$project/tools/lib/version.sh"
current=$(project_version "$clone")
next=$(next_version "$current" patch)
today=$(date -u +%Y-%m-%d)
echo "== Rehearsing Vikorel $next (from $current)"
sed -i "s/^project(Vikorel VERSION $current /project(Vikorel VERSION $next /" "$clone/CMakeLists.txt"
# A contributor's item under "Unreleased" (CONTRIBUTING.md), with the
# heading where NEWS has none yet; then the release's step turns that
# heading into the release's.
item="- A rehearsal of the release steps."
awk -v item="$item" '
    /^Unreleased$/ { print; getline; print; print item; done = 1; next }
    !done && /^Vikorel [0-9]/ { print "Unreleased"; print "----------"; print item; print ""; done = 1 }
    { print }' "$clone/NEWS" >"$scratch/NEWS" && mv "$scratch/NEWS" "$clone/NEWS"
entry="Vikorel $next ($today)"
awk -v entry="$entry" -v underline="$(printf '%*s' ${#entry} '' | tr ' ' -)" '
    /^Unreleased$/ { print entry; getline; print underline; next }
    { print }' "$clone/NEWS" >"$scratch/NEWS" && mv "$scratch/NEWS" "$clone/NEWS"
maintainer=$(sed -n 's/^Maintainer: //p' "$clone/debian/control")
{
    printf 'vikorel (%s-1) unstable; urgency=medium\n\n  * New upstream release.\n\n -- %s  %s\n\n' \
        "$next" "$maintainer" "$(date -u -R)"
    cat "$clone/debian/changelog"
} >"$scratch/changelog" && mv "$scratch/changelog" "$clone/debian/changelog"
# A second changelog entry: the first upload's override no longer applies.
git -C "$clone" rm -q --ignore-unmatch debian/vikorel.lintian-overrides
git -C "$clone" -c user.name=Rehearsal -c user.email=rehearsal@example.org commit -qam "Vikorel $next"
git -C "$clone" -c user.name=Rehearsal -c user.email=rehearsal@example.org tag -a "v$next" -m "Vikorel $next"

# A throwaway key in a keyring of the rehearsal's own.
export GNUPGHOME=$scratch/gnupg
mkdir -m 700 "$GNUPGHOME"
gpg --batch --quiet --passphrase '' --quick-gen-key "Vikorel release rehearsal <rehearsal@example.org>" \
    ed25519 sign 1d 2>/dev/null
VIKOREL_GPG_KEY=rehearsal@example.org bash "$clone/tools/release/release.sh" "$clone"
release=$clone/build/release/vikorel-$next

echo "== What the release says"
expect_text "the downloads carry $next in their names" \
    "vikorel-$next-setup.exe vikorel-$next-windows.zip vikorel-$next.tar.xz vikorel_$next-1_amd64.deb" \
    "$(cd "$release" && echo vikorel-*.exe vikorel-*.zip vikorel-*.tar.xz vikorel_*.deb)"
if gpg --batch --verify "$release/SHA256SUMS.asc" "$release/SHA256SUMS" 2>/dev/null; then
    report pass "gpg --verify SHA256SUMS.asc SHA256SUMS"
else
    report fail "gpg --verify SHA256SUMS.asc SHA256SUMS"
fi
if (cd "$release" && sha256sum --strict --quiet -c SHA256SUMS); then
    report pass "sha256sum -c SHA256SUMS"
else
    report fail "sha256sum -c SHA256SUMS"
fi
expect_text "every download has its SBOM" "" "$(cd "$release" && for download in vikorel.exe vikorel-*.zip \
    vikorel-*-setup.exe vikorel_*.deb vikorel-*.tar.xz; do [ -s "$download.cdx.json" ] || echo "$download"; done)"

deb=$(ls "$release"/vikorel_*.deb)
expect_text "the Debian package's version" "$next-1" "$(dpkg-deb -f "$deb" Version)"
dpkg-deb -x "$deb" "$scratch/deb"
for page in man1/vikorel.1.gz sk/man1/vikorel.1.gz; do
    expect_text "manual page $page" "vikorel $next" \
        "$(zcat "$scratch/deb/usr/share/man/$page" | sed -n '1s/^\.TH [^"]*"\([^"]*\)".*/\1/p')"
done
expect_text "the metainfo's latest release" "$next" \
    "$(grep -o '<release version="[^"]*"' "$scratch"/deb/usr/share/metainfo/*.metainfo.xml | head -1 | cut -d'"' -f2)"
expect_text "the metainfo's notes of $next: the item written under Unreleased" "<li>${item#- }</li>" \
    "$(sed -n "/<release version=\"$next\"/,/<\/release>/p" "$scratch"/deb/usr/share/metainfo/*.metainfo.xml |
        grep -o '<li>.*</li>')"
# The info text is a string literal, which Qt stores as UTF-16.
holds_info_line() { /usr/bin/python3 -c "import sys; sys.exit(('verzia: $next'.encode('utf-16-le')) not in open(sys.argv[1], 'rb').read())" "$1"; }
for program in "$scratch/deb/usr/bin/vikorel" "$release/vikorel.exe"; do
    if holds_info_line "$program"; then report pass "$(basename "$program") shows \"verzia: $next\""; else
        report fail "$(basename "$program") shows \"verzia: $next\""; fi
done

# The release's build folder went with its clone: the tag is built again in
# the rehearsal's clone, with the tests under Wine but not the cross-built
# unit tests (make test-windows ran those on this commit), and, the build
# being reproducible, its downloads are the release's to the byte.
echo "== Under Wine: the version resources and the installer's entry"
if VIKOREL_WINDOWS_TESTS=concerns bash "$clone/windows/run.sh" test "$clone" -R 'windows_(resources|installer)$'; then
    report pass "the Windows resources and installer tests of $next"
else
    report fail "the Windows resources and installer tests of $next"
fi
for download in vikorel.exe "vikorel-$next-setup.exe" "vikorel-$next-windows.zip"; do
    expect_text "the tests' $download is the release's" "$(sha256sum <"$release/$download")" \
        "$(sha256sum <"$clone/build/windows/release/$download")"
done
summary
