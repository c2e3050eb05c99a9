#!/usr/bin/env bash
# `make test` on a fresh Debian 13 ("trixie"): a clean clone of the committed
# tree in a new root made by debootstrap, where `make test` has to install
# everything it needs by itself. Run as root (`make test-debian13`).
#   tests/debian13/run.sh PROJECT_DIR
#
# debootstrap's download is kept as a tarball in $VIKOREL_DEBIAN13_CACHE
# (default /var/tmp/vikorel-debian13); every run unpacks a new root from it and
# removes that root, and everything mounted into it, at the end.
set -euo pipefail
project=$(realpath "$1")
cache=${VIKOREL_DEBIAN13_CACHE:-/var/tmp/vikorel-debian13}
base=$cache/trixie-minbase.tar

if ! command -v debootstrap >/dev/null; then
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

mkdir -p "$cache"
if [ ! -s "$base" ]; then
    echo "Making a Debian 13 root with debootstrap (once; kept in $base)"
    rm -rf "$cache/bootstrap"
    debootstrap --variant=minbase trixie "$cache/bootstrap"
    tar -C "$cache/bootstrap" -cf "$base.part" .
    mv "$base.part" "$base"
    rm -rf "$cache/bootstrap"
fi

root=$(mktemp -d "$cache/root.XXXXXX")
cleanup() {
    # What the tests left running there (a session bus, say) holds the mounts.
    for process in /proc/[0-9]*; do
        [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && kill -9 "${process#/proc/}" 2>/dev/null
    done
    sleep 0.5
    for mounted in dev sys proc; do
        if mountpoint -q "$root/$mounted"; then
            umount -R "$root/$mounted" || umount -R -l "$root/$mounted"
        fi
    done
    rm -rf --one-file-system "$root"
}
trap cleanup EXIT
trap "exit 130" INT TERM # so that cleanup runs when stopped, too

tar -C "$root" -xf "$base"
mount -t proc proc "$root/proc"
mount --rbind /sys "$root/sys"
mount --make-rslave "$root/sys"
mount --rbind /dev "$root/dev"
mount --make-rslave "$root/dev"
cp /etc/resolv.conf "$root/etc/resolv.conf"
git clone --quiet "$project" "$root/root/vikorel"

echo "Debian $(cat "$root/etc/debian_version"): make test on a clean clone of $(git -C "$project" rev-parse --short HEAD)"
# A fresh system has make (the README's commands need it) and nothing else of ours.
chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c 'set -e
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends make >/dev/null
        cd /root/vikorel
        make test'
