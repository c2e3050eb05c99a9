#!/usr/bin/env bash
# Installs those of the given Debian packages that are missing, with sudo
# when not root and apt-get update only then.
#   tools/install-packages.sh PACKAGE...
#   tools/install-packages.sh --download-only PACKAGE...
#
# With --download-only it installs nothing: what installing the packages
# would add downloads into $downloads, and the next call that installs hands
# those files to apt, which checks them against the package lists as it does
# its own downloads. make test downloads the test tools this way while the
# program builds: apt-get download takes no lock, and the build leaves the
# network idle. Where a download fails, the install fetches the package itself.
set -euo pipefail
downloads=/var/cache/apt/archives/vikorel-downloads
arguments=("$@")
download_only=
if [ "${1:-}" = --download-only ]; then
    download_only=1
    shift
fi
source "$(dirname "$0")/lib/usage.sh"
usage="tools/install-packages.sh [--download-only] PACKAGE..."
needs_arguments "$usage" 1 "" $#
for package; do [[ $package != -* ]] || refuse "$usage" "not a package: '$package'"; done

# Another package manager (unattended-upgrades, PackageKit) may hold apt's
# locks for minutes on a freshly installed desktop. apt-get's -qq keeps its
# own words of that wait quiet, so each call first waits until none of apt's
# locks is held, saying who holds it, for up to ten minutes; one that still
# finds a lock taken (the holder may come back between the two) waits as
# long for dpkg's lock, and for another of apt's locks is tried again.
source "$(dirname "$0")/lib/waiting.sh"
apt_locks=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock)
apt_lock_holder() {
    local lock holder
    for lock in "${apt_locks[@]}"; do
        holder=$(lock_holder "$lock")
        [ -z "$holder" ] || [ "$holder" = "nobody now" ] || { echo "$holder, through $lock"; return; }
    done
    echo "nobody now"
}
apt_locks_free() { [ "$(apt_lock_holder)" = "nobody now" ]; }

apt_get() {
    local until=$((SECONDS + 600)) status log
    log=$(mktemp)
    while true; do
        wait_until $((until - SECONDS)) "another package manager to finish" apt_lock_holder apt_locks_free || true
        status=0
        apt-get -o DPkg::Lock::Timeout=$((until > SECONDS ? until - SECONDS : 1)) "$@" 2>"$log" || status=$?
        if [ "$status" -ne 0 ] && grep -q "Could not get lock" "$log" && [ "$SECONDS" -lt "$until" ]; then
            echo "Waiting for another package manager to finish: $(grep -m1 'Could not get lock' "$log")" >&2
            sleep 5
            continue
        fi
        cat "$log" >&2
        rm -f "$log"
        return "$status"
    done
}

missing() {
    local package
    for package; do
        dpkg-query -W -f='${db:Status-Status}' "$package" 2>/dev/null | grep -qx installed ||
            echo "$package"
    done
}

mapfile -t wanted < <(missing "$@")
[ ${#wanted[@]} -gt 0 ] || exit 0
if [ "$(id -u)" -ne 0 ]; then
    exec sudo "$0" "${arguments[@]}"
fi

if [ -n "$download_only" ]; then
    echo "Downloading what installing these adds: ${wanted[*]}"
    apt_get update -qq
    # What apt would install, as name=version.
    mapfile -t packages < <(apt-get install --simulate --no-install-recommends "${wanted[@]}" |
        awk '$1 == "Inst" { sub(/^\(/, "", $3); print $2 "=" $3 }')
    rm -rf "$downloads"
    mkdir -p "$downloads"
    chown _apt "$downloads" 2>/dev/null || true # apt downloads as _apt where it can
    cd "$downloads"
    apt-get download -qq "${packages[@]}" >/dev/null 2>&1 ||
        echo "(not every package downloaded ahead; the install will fetch the rest)"
    exit 0
fi

echo "Installing: ${wanted[*]}"
# Packages downloaded ahead: that call refreshed the package lists moments
# ago, so this one needs no apt-get update of its own.
if [ -n "$(find "$downloads" -maxdepth 0 -mmin -60 2>/dev/null)" ]; then
    find "$downloads" -maxdepth 1 -name '*.deb' -exec mv -t /var/cache/apt/archives {} +
else
    apt_get update -qq
fi
rm -rf "$downloads"
export DEBIAN_FRONTEND=noninteractive
apt_get install -y -qq --no-install-recommends "${wanted[@]}"
