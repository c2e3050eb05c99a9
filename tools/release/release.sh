#!/usr/bin/env bash
# A release, made from a fresh clone of its tag (a reused build folder could
# keep resources of an earlier commit), as root (make release):
#   tools/release/release.sh PROJECT_DIR [TAG]
# TAG (default: the tag of the checked-out commit, which must then have no
# uncommitted changes) is vVERSION, the version of CMakeLists.txt at it.
# Into PROJECT_DIR/build/release/vikorel-VERSION it writes:
#   - the Windows downloads (windows/run.sh build: reproducible), with
#     LICENSE.txt and THIRD-PARTY-NOTICES.txt;
#   - the Debian package, built in a clean Debian 13 root, where lintian
#     must say nothing;
#   - the source tarball vikorel-VERSION.tar.xz (tools/source-tarball.sh);
#   - one SBOM per download, DOWNLOAD.cdx.json (tools/release/sbom.py),
#     validated there against CycloneDX 1.6;
#   - SHA256SUMS over all of them, and SHA256SUMS.asc, its detached armoured
#     OpenPGP signature, when VIKOREL_GPG_KEY names a key of gpg's keyring
#     (GNUPGHOME, if set, chooses the keyring).
# Only what ships is built for Windows, unless VIKOREL_WINDOWS_TESTS says
# otherwise (windows/build.sh).
# The Windows program and installer are signed as windows/run.sh signs them
# (VIKOREL_SIGN_PKCS12, ...). The licences are checked first: reuse lint and
# lrc must pass. docs/releasing.md gives the steps around it.
set -euo pipefail
source "$(dirname "$0")/../lib/usage.sh"
usage="tools/release/release.sh PROJECT_DIR [TAG]"
needs_arguments "$usage" 1 2 $#
needs_checkout "$usage" "the project" "$1"
project=$(realpath "$1")
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
git() { command git -c safe.directory='*' "$@"; }

if [ -n "${2:-}" ]; then
    tag=$2
else
    tag=$(git -C "$project" describe --exact-match --tags HEAD 2>/dev/null) ||
        fail "the checked-out commit has no tag: tag it (git tag -s vVERSION) or name a tag"
    [ -z "$(git -C "$project" status --porcelain --untracked-files=no)" ] ||
        fail "the tree has uncommitted changes: a release is made from what its tag holds"
fi
git -C "$project" rev-parse -q --verify "refs/tags/$tag" >/dev/null || fail "no tag $tag"

source "$project/tools/lib/roots.sh"
work=$(mktemp -d /var/tmp/vikorel-release.XXXXXX)
trap 'remove_roots; rm -rf "$work"' EXIT
clone=$work/vikorel
git -c advice.detachedHead=false clone -q --branch "$tag" "$project" "$clone"
epoch=$(git -C "$clone" log -1 --format=%ct)
echo "== Vikorel at $tag ($(git -C "$clone" rev-parse --short HEAD)), from a fresh clone in $clone"

echo "== The Windows downloads"
VIKOREL_WINDOWS_TESTS=${VIKOREL_WINDOWS_TESTS:-OFF} bash "$clone/windows/run.sh" build "$clone"
version=$(cat "$clone/build/windows/build/version")
[ "$tag" = "v$version" ] || fail "the tag is $tag, but CMakeLists.txt at it says version $version"
windows=$clone/build/windows/release

echo "== The source tarball, the Debian package, the licences and the SBOMs (Debian 13)"
out=$work/out
bash "$clone/tools/source-tarball.sh" "$work/source" >/dev/null
mkdir -p "$out" "$work/debian/vikorel-$version"
cp "$work/source/vikorel-$version.tar.xz" "$out/"
cp "$work/source/vikorel_$version.orig.tar.xz" "$work/debian/"
tar -xf "$work/debian/vikorel_$version.orig.tar.xz" -C "$work/debian"
git -C "$clone" archive HEAD debian | tar -x -C "$work/debian/vikorel-$version"
for file in vikorel.exe "vikorel-$version-windows.zip" "vikorel-$version-setup.exe" LICENSE.txt \
    THIRD-PARTY-NOTICES.txt; do
    cp "$windows/$file" "$out/"
done
cp "$clone/build/windows/build/THIRD-PARTY-NOTICES.json" "$work/components.json"
cp "$clone/build/windows/build/declared-versions.json" "$work/declared-versions.json"

root=$(new_root trixie)
bind_into "$root" "$work"
in_root "$root" "
    export DEBIAN_FRONTEND=noninteractive SOURCE_DATE_EPOCH=$epoch
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends build-essential git lintian reuse licenserecon \
        python3-cyclonedx-lib python3-jsonschema python3-rfc3339-validator python3-rfc3987 >/dev/null
    bash $clone/tools/release/licensing.sh $clone
    cd $work/debian/vikorel-$version
    apt-get build-dep -y -qq --no-install-recommends ./ >/dev/null
    dpkg-buildpackage -us -uc >../build.log 2>&1 || { tail -40 ../build.log; exit 1; }
    bash $clone/tools/release/lintian.sh ../vikorel_${version}-*_amd64.changes
    cp ../vikorel_${version}-*_amd64.deb $out/
    cd $out
    python3 $clone/tools/release/sbom.py selftest
    for download in vikorel.exe vikorel-$version-windows.zip vikorel-$version-setup.exe; do
        python3 $clone/tools/release/sbom.py write \$download $version $work/components.json >\$download.cdx.json
        python3 $clone/tools/release/sbom.py check \$download.cdx.json \$download $work/components.json
        python3 $clone/windows/release/declared_versions.py check $work/declared-versions.json \$download.cdx.json
    done
    for download in vikorel_${version}-*_amd64.deb vikorel-$version.tar.xz; do
        python3 $clone/tools/release/sbom.py write \$download $version >\$download.cdx.json
        python3 $clone/tools/release/sbom.py check \$download.cdx.json \$download
    done"

echo "== SHA256SUMS"
# Every file but the list itself, which the redirection has already made.
(cd "$out" && find . -maxdepth 1 -type f ! -name 'SHA256SUMS*' -printf '%f\n' | LC_ALL=C sort |
    xargs sha256sum >SHA256SUMS)
if [ -n "${VIKOREL_GPG_KEY:-}" ]; then
    gpg --batch --yes --local-user "$VIKOREL_GPG_KEY" --armor --detach-sign \
        --output "$out/SHA256SUMS.asc" "$out/SHA256SUMS"
    gpg --batch --verify "$out/SHA256SUMS.asc" "$out/SHA256SUMS" 2>&1 | sed 's/^/  /'
else
    echo "Not signed: VIKOREL_GPG_KEY names no OpenPGP key (docs/releasing.md: Signing)"
fi
touch -d "@$epoch" "$out"/*

release=$project/build/release/vikorel-$version
rm -rf "$release"
mkdir -p "$(dirname "$release")"
cp -a "$out" "$release"
echo "Vikorel $version: $release"
(cd "$release" && ls -l)
