#!/usr/bin/env bash
# The notices: the zip carries them with the program and its licence; they
# hold an entry for every component that the program's link holds; and the
# notices' generator fails on a link that holds what it cannot name.
source "$PROJECT/windows/tests/lib.sh"
notices=$RELEASE/THIRD-PARTY-NOTICES.txt
expect_text "the zip: the program, its licence and the notices" \
    "Vikorel/LICENSE.txt Vikorel/THIRD-PARTY-NOTICES.txt Vikorel/vikorel.exe" \
    "$(unzip -Z1 "$RELEASE/vikorel-$VERSION-windows.zip" | xargs)"
if unzip -p "$RELEASE/vikorel-$VERSION-windows.zip" Vikorel/THIRD-PARTY-NOTICES.txt | cmp -s - "$notices"; then
    report pass "the zip's notices are the build's"
else
    report fail "the zip's notices are the build's"
fi

# What the program links today, each with its licence: Qt under the LGPL,
# the libraries Qt bundles, and the runtime of MinGW-w64's GCC.
while IFS='|' read -r component heading; do
    if grep -q "^$heading" "$notices"; then report pass "the notices: $component"; else
        report fail "the notices have no entry for $component ('$heading')"; fi
done <<'TABLE'
Qt|Qt 6\.
FreeType|Freetype 2 [0-9]
HarfBuzz|HarfBuzz-NG [0-9]
PCRE2|PCRE2 [0-9]
libpng|LibPNG [0-9]
zlib|Data Compression Library (zlib) [0-9]
the GCC runtime|GCC's runtime libraries: libgcc and libstdc++
the GCC Runtime Library Exception|GCC RUNTIME LIBRARY EXCEPTION
MinGW-w64 and winpthreads|MinGW-w64 .*: the MinGW-w64 runtime and winpthreads
the LGPL's text|GNU Lesser General Public License, version 3
the GPL's text|GNU General Public License, version 3
TABLE

# The generator, given the program's real link with one input added, must
# refuse to write notices that leave it out.
qt=$(sed -n 's|^Qt6_DIR:[A-Z]*=\(.*\)/lib/cmake/Qt6$|\1|p' "$OUT/build/CMakeCache.txt")
fake_qt=$WORK/qt-with-a-new-member
mkdir -p "$fake_qt/share/vikorel-notices"
# Qt's record with one member more, which holds third-party code that has
# no attribution entry.
python3 - "$qt/share/vikorel-notices/record.json" "$fake_qt/share/vikorel-notices/record.json" <<'PYTHON'
import json, sys
record = json.load(open(sys.argv[1]))
record["installed"]["lib/libQt6Gui.a"]["unattributed.cpp.obj"] = {
    "entries": [], "qt_licences": [], "unattributed": ["src/3rdparty/newlib/new.c"]}
json.dump(record, open(sys.argv[2], "w"))
PYTHON
refused() { # name, the link's extra lines, Qt prefix, what the refusal names
    local log=$WORK/link-$RANDOM.log
    { sed "s|$qt/|$3/|g" "$OUT/build/vikorel-link.log"; printf '%s\n' "$2"; } >"$log"
    if python3 "$PROJECT/windows/release/notices.py" write "$log" "$3" "$WORK/notices.txt" "$OUT/build" \
        >"$WORK/refusal" 2>&1; then
        report fail "the notices refuse $1: they were written"
    elif grep -qF "$4" "$WORK/refusal"; then
        report pass "the notices refuse $1"
    else
        report fail "the notices refuse $1, naming '$4': $(tail -3 "$WORK/refusal")"
    fi
}
refused "a library they do not know" \
    "ld.lld: Reading /usr/lib/x86_64-w64-mingw32/libnew.a
ld.lld: Loaded libnew.a(new.o) for new_function" "$qt" "/usr/lib/x86_64-w64-mingw32/libnew.a(new.o)"
refused "a part of Qt that Qt's record lacks" \
    "ld.lld: Loaded libQt6Gui.a(qnew.cpp.obj) for qt_new_function" "$qt" "lib/libQt6Gui.a(qnew.cpp.obj)"
refused "third-party code in Qt without an attribution entry" \
    "ld.lld: Loaded libQt6Gui.a(unattributed.cpp.obj) for qt_new_function" "$fake_qt" "src/3rdparty/newlib/new.c"
summary
