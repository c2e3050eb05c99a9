#!/usr/bin/env bash
# Installs those of the given Debian packages that are missing, with sudo
# when not root and apt-get update only then.
#   tools/install-packages.sh PACKAGE... [--download-next PACKAGE...]
#
# On a fresh machine apt spends minutes unpacking and configuring, and the
# network idles meanwhile. The packages after --download-next are the ones a
# later call will install (make test's test tools): what they add to the
# packages installed now downloads while these unpack, into $downloads,
# and the next call that installs anything hands those files to apt, which
# checks them against the package lists as it does its own downloads.
# apt-get download takes no lock; where it fails, apt downloads them itself.
set -euo pipefail
downloads=/var/cache/apt/archives/vikorel-downloads
arguments=("$@")
now=()
next=()
while [ $# -gt 0 ]; do
    if [ "$1" = --download-next ]; then
        shift
        next=("$@")
        break
    fi
    now+=("$1")
    shift
done

missing() {
    local package
    for package; do
        dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed ||
            echo "$package"
    done
}

# What apt would install for these packages, as name=version, sorted.
would_install() {
    apt-get install --simulate --no-install-recommends "$@" |
        awk '$1 == "Inst" { sub(/^\(/, "", $3); print $2 "=" $3 }' | sort
}

mapfile -t wanted < <(missing "${now[@]}")
[ ${#wanted[@]} -gt 0 ] || exit 0
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "${arguments[@]}"
fi
echo "Installing: ${wanted[*]}"
# Packages downloaded ahead: the call before refreshed the package lists
# moments ago, so this one needs no apt-get update of its own.
if [ -n "$(find "$downloads" -maxdepth 0 -mmin -60 2>/dev/null)" ]; then
    find "$downloads" -maxdepth 1 -name '*.deb' -exec mv -t /var/cache/apt/archives {} +
else
    apt-get update -qq
fi
rm -rf "$downloads"

downloading=
mapfile -t later < <(missing "${next[@]}")
if [ ${#later[@]} -gt 0 ]; then
    mapfile -t extra < <(comm -13 <(would_install "${wanted[@]}") \
        <(would_install "${wanted[@]}" "${later[@]}"))
    if [ ${#extra[@]} -gt 0 ]; then
        # These first, so that the two downloads do not share the line: the
        # next packages then download while these unpack.
        apt-get install --download-only -y -qq --no-install-recommends "${wanted[@]}"
        mkdir -p "$downloads"
        chown _apt "$downloads" 2>/dev/null || true # apt downloads as _apt where it can
        (cd "$downloads" && apt-get download -qq "${extra[@]}" >/dev/null 2>&1) &
        downloading=$!
    fi
fi

DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${wanted[@]}"
if [ -n "$downloading" ]; then
    wait "$downloading" || echo "(the next packages did not all download ahead; apt will fetch them)"
fi
