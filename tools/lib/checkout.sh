# shellcheck shell=bash
# The checkout as it is, for the steps that build from git (the source
# tarball, the package, a clean root's clone) rather than from the files.
# Source it:
#   working_tree_commit CHECKOUT
#                           prints a commit of its tracked files as they
#                           are now: HEAD where none has changed, else one
#                           that git stash create makes (the checkout, its
#                           index and its stashes stay as they are; a new
#                           file counts once git add has made it tracked)
#   says_what_is_built CHECKOUT COMMIT
#                           tells on stderr which commit is built, and that
#                           it holds uncommitted changes where it does
#   clone_as_it_is CHECKOUT CLONE
#                           a clone of the checkout at its working tree's
#                           commit, saying which

working_tree_commit() {
    local changed
    changed=$(git -c safe.directory='*' -C "$1" stash create) || return 1
    if [ -n "$changed" ]; then echo "$changed"; else git -c safe.directory='*' -C "$1" rev-parse HEAD; fi
}

says_what_is_built() {
    if [ "$2" = "$(git -c safe.directory='*' -C "$1" rev-parse HEAD)" ]; then
        echo "Building the last commit, $(git -c safe.directory='*' -C "$1" rev-parse --short HEAD)" >&2
    else
        echo "Building the working tree: the last commit with its uncommitted changes" \
            "(new files only once git add has made them tracked)" >&2
    fi
}

clone_as_it_is() {
    local commit
    commit=$(working_tree_commit "$1")
    says_what_is_built "$1" "$commit"
    git -c safe.directory='*' clone -q "$1" "$2"
    git -c safe.directory='*' -C "$2" fetch -q "$1" "$commit"
    git -c safe.directory='*' -C "$2" -c advice.detachedHead=false checkout -q "$commit"
}
