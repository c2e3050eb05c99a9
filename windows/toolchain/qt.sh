#!/usr/bin/env bash
# Qt for Windows, cross-built from Debian's own qtbase source with MinGW-w64,
# static, with only what Vikorel uses. Runs in a Debian root that has the
# packages windows/run.sh installs; prints the Qt prefix as its last line.
#
# The build is kept in $VIKOREL_QT_CACHE (default /var/tmp/vikorel-qt-mingw),
# one directory per Qt version and set of options, e.g. 6.8.2-1a2b3c4d5e6f.
# A directory counts only once it holds .complete, written after the install
# finished: a failed or stopped build is removed and built anew.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${VIKOREL_QT_CACHE:-/var/tmp/vikorel-qt-mingw}

# The host tools (moc, rcc, uic, syncqt) come from qt6-base-dev-tools, so the
# source must be that exact version.
debian_version=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
qt_version=${debian_version%%+*}

options=(
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=OFF
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DQT_GENERATE_SBOM=OFF
    -DQT_UNITY_BUILD=ON
    # Size: -Oz, and every function and datum in a section of its own, so
    # that the program's link drops what it never reaches (--gc-sections,
    # which Qt passes on to whatever links it). Qt is compiled to LLVM
    # bitcode (ThinLTO), so the program's link optimises Qt and the program
    # as one: inlining across Qt's modules, and what only looked reachable
    # dropped.
    -DFEATURE_optimize_size=ON
    -DFEATURE_gc_binaries=ON
    -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=ON
    # Qt's own debug and info messages, which nothing shows to a Windows user,
    # compiled out; warnings stay.
    "-DQT_EXTRA_DEFINES=QT_NO_DEBUG_OUTPUT;QT_NO_INFO_OUTPUT"
    # Core, Gui, Widgets and Test; nothing Vikorel does not load.
    -DFEATURE_sql=OFF
    -DFEATURE_network=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_opengl=OFF
    -DFEATURE_dynamicgl=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_imageformatplugin=OFF
    -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF
    -DFEATURE_textodfwriter=OFF
    -DFEATURE_mimetype=OFF
    -DFEATURE_sha3_fast=OFF
    -DFEATURE_hijricalendar=OFF
    -DFEATURE_jalalicalendar=OFF
    -DFEATURE_islamiccivilcalendar=OFF
    # Widgets a one-window program never shows: dialogs, docks, calendars,
    # date and time edits. (The Windows styles name style sheets, tool bars,
    # and with them main windows, and input dialogs without a guard: those
    # stay; so does Fusion, the style the window tests run in.)
    -DFEATURE_filedialog=OFF
    -DFEATURE_fontdialog=OFF
    -DFEATURE_colordialog=OFF
    -DFEATURE_progressdialog=OFF
    -DFEATURE_errormessage=OFF
    -DFEATURE_wizard=OFF
    -DFEATURE_mdiarea=OFF
    -DFEATURE_dockwidget=OFF
    -DFEATURE_calendarwidget=OFF
    -DFEATURE_datetimeedit=OFF
    -DFEATURE_scroller=OFF
    -DFEATURE_undoview=OFF
    -DFEATURE_columnview=OFF
    -DFEATURE_fontcombobox=OFF
    -DFEATURE_keysequenceedit=OFF
    -DFEATURE_splashscreen=OFF
    -DFEATURE_toolbox=OFF
    -DFEATURE_datawidgetmapper=OFF
    -DFEATURE_fscompleter=OFF
    # Debian's +dfsg source has no src/3rdparty/wintab.
    -DFEATURE_tabletevent=OFF
    # Qt's bundled copies, built for Windows; FreeType is the offscreen
    # platform's font engine.
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_freetype=ON
)

# What the cache holds beside Qt: 2 adds the notices' record; 3 is built
# reproducibly (the times in its resources, the toolchain's path); 4's record
# gives every component a version and its package URL; 5 adds the versions
# the components' own headers declare, which the notices are held to.
layout=5
key=$( (echo "$debian_version"; printf '%s\n' "${options[@]}"; cat "$here/mingw-w64.cmake"; echo "layout $layout") |
    sha256sum | cut -c1-12)
prefix=$cache/$qt_version-$key

mkdir -p "$cache"
# One build at a time; a second run waits (an hour at most, saying who
# builds) and reuses it.
source "$here/../../tools/lib/waiting.sh"
exec 9>"$cache/.lock"
qt_builder() { lock_holder "$cache/.lock"; }
wait_until 3600 "another build of Qt into $cache" qt_builder flock -n 9 || exit 1
if [ -f "$prefix/.complete" ]; then
    echo "Qt $qt_version for Windows: cached in $prefix" >&2
    echo "$prefix"
    exit 0
fi

echo "Qt $qt_version for Windows: building into $prefix (about 13 minutes on 2 cores)" >&2
rm -rf "$prefix"
# Always the same folder (the root is new each run, and the lock above keeps
# builds apart), so that no random path can reach the libraries.
work=${VIKOREL_QT_WORK:-/var/tmp/qt-mingw-build}
rm -rf "$work" && mkdir -p "$work"
[ -n "${VIKOREL_QT_KEEP_WORK:-}" ] || trap 'rm -rf "$work"' EXIT
start=$SECONDS
(
    cd "$work"
    apt-get source --only-source "qt6-base=$debian_version" >&2
) 
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*')
# Reproducible: rcc stores each resource file's time unless this is set, and
# the source's times are those of its unpacking. The time is the Debian
# source's own, from its changelog.
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -STimestamp)
export SOURCE_DATE_EPOCH
# Qt's own toolchain file names the one Qt was built with: a copy in the
# prefix, not this checkout's path.
mkdir -p "$prefix"
cp "$here/mingw-w64.cmake" "$prefix/mingw-w64.cmake"
cmake -S "$source_dir" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw-w64.cmake" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${options[@]}" >&2
cmake --build "$work/build" >&2
cmake --install "$work/build" >&2
# Which third-party code each installed archive member holds, for the
# program's notices: the source and its build graph are gone after this.
python3 "$here/../release/notices.py" record "$source_dir" "$work/build" "$prefix"
# The versions the bundled components' headers declare, read apart from the
# record, to hold the notices and the SBOMs to.
python3 "$here/../release/declared_versions.py" read "$source_dir" >"$prefix/share/vikorel-notices/declared-versions.json"
printf 'debian source %s\nbuilt in %d s\n' "$debian_version" $((SECONDS - start)) >"$prefix/.complete"
echo "Qt $qt_version for Windows: built in $((SECONDS - start)) s, $(du -sh "$prefix" | cut -f1)" >&2
echo "$prefix"
