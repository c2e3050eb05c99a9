# shellcheck shell=bash
# The project's version, written once, in CMakeLists.txt's project() line,
# as two or three numbers (1.1, 1.0.1, 2.10.3). Source it:
#   project_version PROJECT_DIR
#                           prints the version project() sets
#   next_version VERSION minor|patch
#                           the next minor (1.0.1 -> 1.1) or patch version
#                           (1.0 -> 1.0.1, 1.0.1 -> 1.0.2)
#   windows_version VERSION the four numbers Windows compares, dotted: the
#                           patch number 0 where there is none, the fourth 0
#                           (1.0 -> 1.0.0.0, 1.0.1 -> 1.0.1.0)
# A version of another form is refused (status 1, said on stderr).

project_version() {
    local version
    version=$(sed -n 's/^project(Vikorel VERSION \([^ ]*\) .*/\1/p' "$1/CMakeLists.txt")
    valid_version "$version" && echo "$version"
}

valid_version() {
    [[ $1 =~ ^[0-9]+\.[0-9]+(\.[0-9]+)?$ ]] || {
        echo "not a version of two or three numbers: '$1'" >&2
        return 1
    }
}

next_version() {
    valid_version "$1" || return 1
    local major minor patch
    IFS=. read -r major minor patch <<<"$1"
    case $2 in
    minor) echo "$major.$((minor + 1))" ;;
    patch) echo "$major.$minor.$((${patch:-0} + 1))" ;;
    *)
        echo "next_version: minor or patch, not '$2'" >&2
        return 1
        ;;
    esac
}

windows_version() {
    valid_version "$1" || return 1
    local major minor patch
    IFS=. read -r major minor patch <<<"$1"
    echo "$major.$minor.${patch:-0}.0"
}
