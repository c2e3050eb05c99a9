# shellcheck shell=bash
# What a script says when it is called wrong: one line, its usage and why,
# on stderr, and exit status 2, before it builds, downloads or starts
# anything. Source it first thing:
#   refuse USAGE REASON        says "usage: USAGE (REASON)" and exits 2
#   needs_arguments USAGE MIN MAX COUNT
#                              refuses fewer than MIN or more than MAX
#                              arguments (MAX "" for no limit)
#   needs_directory USAGE WHAT PATH
#   needs_file USAGE WHAT PATH
#   needs_program USAGE WHAT PATH
#                              refuses a path that is not such a thing
#   needs_checkout USAGE WHAT PATH
#                              refuses a path that is no git checkout
#   needs_one_of USAGE WHAT VALUE CHOICE...
#                              refuses a value that is none of the choices
#   needs_environment USAGE NAME...
#                              refuses an environment variable that is
#                              unset or empty (a script that a runner
#                              starts, run by hand without it)
refuse() {
    echo "usage: $1 ($2)" >&2
    exit 2
}

needs_arguments() {
    local usage=$1 min=$2 max=$3 count=$4
    [ "$count" -ge "$min" ] || refuse "$usage" "$count argument(s), at least $min wanted"
    [ -z "$max" ] || [ "$count" -le "$max" ] || refuse "$usage" "$count arguments, at most $max wanted"
}

needs_directory() { [ -d "$3" ] || refuse "$1" "$2 is no directory: '$3'"; }
needs_file() { [ -f "$3" ] || refuse "$1" "$2 is no file: '$3'"; }
needs_program() { [ -f "$3" ] && [ -x "$3" ] || refuse "$1" "$2 is no program: '$3'"; }

needs_checkout() {
    needs_directory "$@"
    git -c safe.directory='*' -C "$3" rev-parse --verify -q HEAD >/dev/null 2>&1 ||
        refuse "$1" "$2 is no git checkout: '$3'"
}

needs_one_of() {
    local usage=$1 what=$2 value=$3 choice
    shift 3
    for choice; do [ "$value" = "$choice" ] && return 0; done
    refuse "$usage" "$what '$value' is none of: $*"
}

needs_environment() {
    local usage=$1 name
    shift
    for name; do [ -n "${!name:-}" ] || refuse "$usage" "$name is not set"; done
}
