# shellcheck shell=bash
# Clean Debian roots made by debootstrap, for tests that need a fresh system.
# Source it as root; each root is removed, with what is mounted in it, at exit.
#   new_root RELEASE      prints the path of a new root of that release
#   in_root ROOT COMMAND  runs a bash command there, with a clean environment
#                         but for CI (CI=true: a missing tool fails there)
#   bind_into ROOT DIR    makes a directory of this machine (a cache, the
#                         checkout) appear at the same path in the root
#   share_apt_cache ROOT RELEASE
#                         apt's downloads in the root kept between runs, in
#                         one cache for every root of that release
#   installing ROOT COMMAND
#                         in_root, holding that cache's lock: one root
#                         installs at a time
#
# debootstrap's download is kept as a tarball per release in
# $VIKOREL_ROOT_CACHE (default /var/tmp/vikorel-roots); every root is
# unpacked anew from it.
# A failure inside new_root, which runs in $(...), stops the script.
shopt -s inherit_errexit
source "$(dirname "${BASH_SOURCE[0]}")/waiting.sh"
root_cache=${VIKOREL_ROOT_CACHE:-/var/tmp/vikorel-roots}
# new_root runs in $(...), a subshell: the roots are listed in a file that
# the exit trap of this shell reads.
roots_list=$(mktemp)

# The Debian mirror this machine's own apt uses (the first that is not a
# security archive's).
debian_mirror() {
    {
        awk '$1 == "URIs:" { for (i = 2; i <= NF; i++) print $i }' /etc/apt/sources.list.d/*.sources 2>/dev/null
        awk '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; break } }' \
            /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null
    } | grep -v -- '-security' | head -1
}

new_root() {
    local release=$1 base="$root_cache/$1-minbase.tar"
    # Installed as make's own packages are: waiting for another package
    # manager's lock.
    command -v debootstrap >/dev/null ||
        "$(dirname "${BASH_SOURCE[0]}")/../install-packages.sh" debootstrap >&2
    mkdir -p "$root_cache"
    if [ ! -s "$base" ]; then
        echo "Making a Debian $release root with debootstrap (once; kept in $base)" >&2
        rm -rf "$root_cache/bootstrap-$release"
        # A release newer than this machine's debootstrap (testing) is made
        # as unstable is.
        local script=/usr/share/debootstrap/scripts/$release
        [ -e "$script" ] || script=/usr/share/debootstrap/scripts/sid
        debootstrap --variant=minbase "$release" "$root_cache/bootstrap-$release" \
            "$(debian_mirror)" "$script" >&2
        tar -C "$root_cache/bootstrap-$release" -cf "$base.part" .
        mv "$base.part" "$base"
        rm -rf "$root_cache/bootstrap-$release"
    fi
    local root
    root=$(mktemp -d "$root_cache/root.XXXXXX")
    echo "$root" >>"$roots_list"
    tar -C "$root" -xf "$base"
    # The root its own mount point, so that unshare can make a mount
    # namespace in it (the desktop tests run in PID namespaces); with
    # VIKOREL_PLAIN_ROOT=1 a plain chroot, as many build chroots and
    # containers are, where no PID namespace can be made.
    if [ "${VIKOREL_PLAIN_ROOT:-}" != 1 ]; then
        mount --bind "$root" "$root"
        mount --make-private "$root"
    fi
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount --make-rslave "$root/sys"
    mount --rbind /dev "$root/dev"
    mount --make-rslave "$root/dev"
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # apt in the root waits for dpkg's lock as tools/install-packages.sh does.
    echo 'DPkg::Lock::Timeout "600";' >"$root/etc/apt/apt.conf.d/99lock-timeout"
    echo "$root"
}

# A clean environment, but for CI's rule: under CI=true a test in the root
# whose tool is missing fails there as it would on this machine.
in_root() {
    local root=$1
    shift
    chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 ${CI:+CI="$CI"} \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -c "set -eo pipefail; $*"
}

bind_into() {
    local root=$1 dir=$2
    mkdir -p "$dir" "$root$dir"
    mount --bind "$dir" "$root$dir"
}

share_apt_cache() {
    local root=$1
    apt_cache=$root_cache/apt-$2
    mkdir -p "$apt_cache"
    mount --bind "$apt_cache" "$root/var/cache/apt/archives"
}

# Every root of a release shares its package cache, whose lock apt does not
# wait for: one root installs at a time, the others wait their turn (at most
# half an hour, saying who holds it).
installing() {
    local root=$1 lock
    shift
    exec {lock}>"$apt_cache.lock"
    cache_holder() { lock_holder "$apt_cache.lock"; }
    wait_until 1800 "another root's install into the shared package cache $apt_cache" cache_holder \
        flock -n "$lock" || { echo "FAIL: the package cache stayed locked for half an hour" >&2; exit 1; }
    in_root "$root" "$@"
    exec {lock}>&-
}

# Every mount point at or under a root, deepest first.
mounts_under() {
    awk -v root="$1" '$5 == root || index($5, root "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

remove_roots() {
    local root process mounted roots
    mapfile -t roots <"$roots_list"
    rm -f "$roots_list"
    for root in "${roots[@]}"; do
        # What the tests left running there (a session bus, say) holds the mounts.
        for process in /proc/[0-9]*; do
            [ "$(readlink "$process/root" 2>/dev/null)" = "$root" ] && kill -9 "${process#/proc/}" 2>/dev/null
        done
    done
    sleep 0.5
    for root in "${roots[@]}"; do
        for mounted in $(mounts_under "$root"); do
            umount -R "$mounted" 2>/dev/null || umount -R -l "$mounted"
        done
        # A bind-mounted cache or checkout is on the same file system: never
        # remove a root while anything is still mounted in it.
        if [ -n "$(mounts_under "$root")" ]; then
            echo "left $root in place: still mounted there: $(mounts_under "$root")" >&2
            continue
        fi
        rm -rf --one-file-system "$root"
    done
}
trap remove_roots EXIT
trap "exit 130" INT TERM # so that the roots are removed when stopped, too
