#!/usr/bin/env bash
# Inside the root of windows/run.sh: Qt (from the cache, or built once), then
# Vikorel and its tests for Windows, the portable zip and the installer, all
# in PROJECT_DIR/build/windows.
#   windows/build.sh PROJECT_DIR
set -euo pipefail
project=$1
here=$project/windows
out=$project/build/windows
qt=$(bash "$here/qt.sh" | tail -1)
version=$(sed -n 's/^project(Vikorel VERSION \([0-9.]*\).*/\1/p' "$project/CMakeLists.txt")

# Qt's toolchain file loads ours from where this checkout has it. Debian's
# qtbase patch skips Qt's plugin targets by default; without them a static
# program can name no plugin to link. Configured afresh each time, so that a
# build folder made against another Qt (other options) keeps none of its paths.
"$qt/bin/qt-cmake" --fresh -S "$project" -B "$out/build" -G Ninja \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$here/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_BUILD_TYPE=Release -DVIKOREL_WERROR=ON -DVIKOREL_BENCH=OFF -DBUILD_TESTING=ON \
    -DQT_SKIP_AUTO_PLUGIN_INCLUSION=OFF
cmake --build "$out/build"

# The portable zip: the program, which needs nothing beside it, and its licence.
rm -rf "$out/dist" && mkdir -p "$out/dist/Vikorel"
cp "$out/build/vikorel.exe" "$out/dist/Vikorel/"
cp "$project/LICENSE" "$out/dist/Vikorel/LICENSE.txt"
rm -f "$out/vikorel-$version-windows.zip"
(cd "$out/dist" && zip -q -r -X "$out/vikorel-$version-windows.zip" Vikorel)

makensis -V2 -DVERSION="$version" -DEXE="$out/build/vikorel.exe" -DLICENSE="$project/LICENSE" \
    -DOUTFILE="$out/vikorel-$version-setup.exe" "$here/installer.nsi"

echo "Built in $out:"
ls -l "$out/build/vikorel.exe" "$out/vikorel-$version-windows.zip" "$out/vikorel-$version-setup.exe"
# A GUI program (no console window) that imports only Windows' own DLLs.
x86_64-w64-mingw32-objdump -p "$out/build/vikorel.exe" | grep -E '^Subsystem|DLL Name'
