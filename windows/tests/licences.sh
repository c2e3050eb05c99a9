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

# Every licence's text is in the notices: each bundled component's own
# (from Qt's attribution data, in Qt's record), and, for every licence
# expression that Qt's files in the program are under, the text of one of
# its choices. A copy of the notices without FreeType's licence and without
# the BSD 3-Clause text must fail the same check.
qt=$(sed -n 's|^Qt6_DIR:[A-Z]*=\(.*\)/lib/cmake/Qt6$|\1|p' "$OUT/build/CMakeCache.txt")
texts_missing() { # notices: prints each text they lack
    python3 - "$qt/share/vikorel-notices/record.json" "$OUT/build/THIRD-PARTY-NOTICES.json" "$1" <<'PYTHON'
import json, sys
record = json.load(open(sys.argv[1], encoding="utf-8"))
components = json.load(open(sys.argv[2], encoding="utf-8"))["components"]
def flat(text):
    return " ".join(text.split())
notices = flat(open(sys.argv[3], encoding="utf-8").read())
entries = {entry["name"]: entry for entry in record["entries"].values()}
def top_level(expression, operator):  # the parts outside parentheses
    parts, depth, start = [], 0, 0
    for i, c in enumerate(expression):
        depth += {"(": 1, ")": -1}.get(c, 0)
        if depth == 0 and expression.startswith(f" {operator} ", i):
            parts.append(expression[start:i])
            start = i + len(operator) + 2
    parts.append(expression[start:])
    return [p.strip()[1:-1] if p.strip().startswith("(") else p.strip() for p in parts]
for component in components:
    for text in entries.get(component["name"], {}).get("licence_texts", []):
        if flat(text) not in notices:
            print(f"{component['name']}'s licence text")
    if component["name"] == "Qt":
        for expression in top_level(component["licence"], "AND"):
            choices = [c for c in top_level(expression, "OR") if c in record["licences"]]
            if not any(flat(record["licences"][c]) in notices for c in choices):
                print(f"a text for Qt's files under {expression}")
PYTHON
}
missing=$(texts_missing "$notices")
expect_text "the notices hold every licence's text" "" "$missing"
python3 - "$notices" "$qt/share/vikorel-notices/record.json" "$WORK/notices-without-texts.txt" <<'PYTHON'
import json, sys
text = open(sys.argv[1], encoding="utf-8").read()  # its CR LF line ends read as LF
record = json.load(open(sys.argv[2], encoding="utf-8"))
for entry in record["entries"].values():
    if entry["name"].startswith("Freetype"):
        for licence in entry["licence_texts"]:
            text = text.replace(licence, "")
text = text.replace(record["licences"]["BSD-3-Clause"], "")
open(sys.argv[3], "w", encoding="utf-8").write(text)
PYTHON
missing=$(texts_missing "$WORK/notices-without-texts.txt" | paste -sd ';')
if [[ $missing == *Freetype*"licence text"* && $missing == *BSD-3-Clause* ]]; then
    report pass "notices without FreeType's licence and the BSD text are caught: $missing"
else
    report fail "notices without FreeType's licence and the BSD text are caught: '$missing'"
fi

# The generator, given the program's real link with one input added, must
# refuse to write notices that leave it out.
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
