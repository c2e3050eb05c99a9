# shellcheck shell=bash
# Waits that speak: a wait on a lock another process holds says, as it
# starts and every half minute, what it waits for and who holds it, and
# gives up after a bound, saying so. Source it:
#   wait_until SECONDS WHAT HOLDER COMMAND...
#                           runs the command until it succeeds; while it
#                           fails, says on stderr what it waits for and who
#                           holds it (the function HOLDER prints that); after
#                           SECONDS says that it gave up, and returns 1
#   lock_holder FILE        prints the name and process ID of a process that
#                           holds a lock on the file (flock's or fcntl's), or
#                           nothing

wait_until() {
    local bound=$1 what=$2 holder=$3 started=$SECONDS said=-30
    shift 3
    until "$@"; do
        local waited=$((SECONDS - started))
        if [ "$waited" -ge "$bound" ]; then
            echo "Gave up waiting for $what after ${bound} s; held by $("$holder" || true)" >&2
            return 1
        fi
        if [ $((waited - said)) -ge 30 ]; then
            echo "Waiting for $what, held by $("$holder" || true) (${waited} s so far, at most ${bound} s)" >&2
            said=$waited
        fi
        sleep 1
    done
}

# /proc/locks lists each lock as "N: KIND ADVISORY MODE PID MAJ:MIN:INODE
# START END"; a process waiting for one is listed after it with "->". The
# process named there may have handed the lock on with its open file (flock
# run in a shell that then goes on): then whoever has the file open holds it.
lock_holder() {
    local inode pid file
    inode=$(stat -c %i "$1" 2>/dev/null) || return 0
    pid=$(awk -v inode="$inode" '$2 != "->" { n = split($6, id, ":"); if (n == 3 && id[3] == inode) { print $5; exit } }' /proc/locks)
    [ -n "$pid" ] || { echo "nobody now"; return 0; }
    if [ ! -e "/proc/$pid" ]; then
        # Not the waiting shell, which has the file open to lock it.
        for file in /proc/[0-9]*/fd/*; do
            case ${file#/proc/} in "$$"/* | "$BASHPID"/*) continue ;; esac
            [ "$file" -ef "$1" ] && pid=${file#/proc/} && pid=${pid%%/*} && break
        done 2>/dev/null
    fi
    echo "$(cat "/proc/$pid/comm" 2>/dev/null || echo "a process") (process $pid)"
}
