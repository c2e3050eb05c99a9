#!/usr/bin/env bash
# Inside the root of windows/run.sh: Qt (from the cache, or built once), then
# Vikorel and its tests for Windows, the notices, and the downloads (the
# program, the portable zip, the installer and their checksums) in
# PROJECT_DIR/build/windows/release.
#   windows/build.sh PROJECT_DIR [OUT_DIR]
# SOURCE_DATE_EPOCH (windows/run.sh gives it the last commit's time) fixes
# every time stamp: the program's, the resources', the zip's and the
# installer's. VIKOREL_WINDOWS_TESTS=OFF builds only what ships; =concerns
# also the tests under Wine (windows/tests), without the cross-built unit
# tests.
set -euo pipefail
source "$(dirname "$0")/../tools/lib/usage.sh"
usage="windows/build.sh PROJECT_DIR [OUT_DIR]"
needs_arguments "$usage" 1 2 $#
needs_directory "$usage" "the project" "$1"
[ -n "${SOURCE_DATE_EPOCH:-}" ] || refuse "$usage" "SOURCE_DATE_EPOCH, the time of the commit being built, is not set"
project=$1
here=$project/windows
out=${2:-$project/build/windows}
export SOURCE_DATE_EPOCH
case ${VIKOREL_WINDOWS_TESTS:=ON} in
ON) testing=(-DBUILD_TESTING=ON -DVIKOREL_UNIT_TESTS=ON) ;;
concerns) testing=(-DBUILD_TESTING=ON -DVIKOREL_UNIT_TESTS=OFF) ;;
OFF) testing=(-DBUILD_TESTING=OFF) ;;
*) echo "VIKOREL_WINDOWS_TESTS is ON, OFF or concerns, not $VIKOREL_WINDOWS_TESTS" >&2 && exit 2 ;;
esac
qt=$(bash "$here/toolchain/qt.sh" | tail -1)

# Qt's toolchain file loads ours from where this checkout has it. Debian's
# qtbase patch skips Qt's plugin targets by default; without them a static
# program can name no plugin to link. Configured afresh each time, so that a
# build folder made against another Qt (other options) keeps none of its paths.
"$qt/bin/qt-cmake" --fresh -S "$project" -B "$out/build" -G Ninja \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$here/toolchain/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DVIKOREL_WERROR=ON -DVIKOREL_BENCH=OFF "${testing[@]}" \
    -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF
cmake --build "$out/build"
version=$(cat "$out/build/version") # the project's, which the configuration wrote

# The third-party notices, from what the program's link took.
VIKOREL_VERSION=$version QT_DEBIAN_VERSION=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools) \
    python3 "$here/release/notices.py" write "$out/build/vikorel-link.log" "$qt" "$out/build/THIRD-PARTY-NOTICES.txt" \
    "$out/build"
# Beside them, for the release's SBOMs: the versions Qt's source declares.
cp "$qt/share/vikorel-notices/declared-versions.json" "$out/build/"

bash "$here/release/package.sh" "$project" "$out/build" "$out/release"

echo "Built in $out/release:"
ls -l "$out/release"
# A GUI program (no console window) that imports only Windows' own DLLs.
x86_64-w64-mingw32-objdump -p "$out/release/vikorel.exe" | grep -E '^Subsystem|DLL Name'
