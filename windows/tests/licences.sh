#!/usr/bin/env bash
# The notices: the zip carries them with the program and its licence; they
# hold an entry for every component that the program's link holds; and the
# notices' generator fails on a link that holds what it cannot name.
# shellcheck source=windows/tests/lib.sh
source "$(dirname "$0")/lib.sh"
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

# Every component the SBOMs are written from has a version: its own, or, for
# code Qt keeps as its own copy, Qt's.
unversioned=$(python3 -c '
import json, sys
components = json.load(open(sys.argv[1], encoding="utf-8"))["components"]
print(" ".join(c["name"] for c in components if not c["version"] or c["version"] == "unknown"))
' "$OUT/build/THIRD-PARTY-NOTICES.json")
expect_text "every component of the notices' record has a version" "" "$unversioned"

# And the version its own source declares (zlib.h, png.h, freetype.h, ...,
# read apart from the record by windows/release/declared_versions.py when Qt
# was built), which a scanner matches advisories by. The notices with every
# bundled component given Qt's version, as a slip in the record would, must
# fail the same check, naming zlib.
declared_versions() { python3 "$PROJECT/windows/release/declared_versions.py" check "$OUT/build/declared-versions.json" "$@"; }
expect_success "each bundled component at the version its source declares" \
    declared_versions "$OUT/build/THIRD-PARTY-NOTICES.json"
python3 -c '
import json, sys
notices = json.load(open(sys.argv[1], encoding="utf-8"))
qt = next(c["version"] for c in notices["components"] if c["name"] == "Qt")
for component in notices["components"]:
    component["version"] = qt
json.dump(notices, open(sys.argv[2], "w", encoding="utf-8"))
' "$OUT/build/THIRD-PARTY-NOTICES.json" "$WORK/notices-at-qt-version.json"
expect_text "the notices with every component at Qt's version are refused, zlib named" "refused, zlib named" \
    "$(said=$(declared_versions "$WORK/notices-at-qt-version.json") && echo taken ||
        { grep -q 'Data Compression Library (zlib) 6' <<<"$said" && echo "refused, zlib named"; })"

# Every licence's text is in the notices: each bundled component's own
# (from Qt's attribution data, in Qt's record) with its copyright lines, and,
# for every licence expression that Qt's files in the program are under, the
# text of one of its choices. A copy of the notices without FreeType's
# licence, without HarfBuzz's copyright lines and without the BSD 3-Clause
# text must fail the same check.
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
    # The MIT, BSD, zlib and FreeType licences ask for them in every copy.
    for line in entries.get(component["name"], {}).get("copyright", []):
        if flat(line) not in notices:
            print(f"{component['name']}'s copyright lines")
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
    if entry["name"].startswith("HarfBuzz"):
        for line in entry["copyright"]:
            text = text.replace(line, "")
text = text.replace(record["licences"]["BSD-3-Clause"], "")
open(sys.argv[3], "w", encoding="utf-8").write(text)
PYTHON
missing=$(texts_missing "$WORK/notices-without-texts.txt" | paste -sd ';')
if [[ $missing == *Freetype*"licence text"* && $missing == *"HarfBuzz-NG's copyright"* && $missing == *BSD-3-Clause* ]]; then
    report pass "notices without FreeType's licence, HarfBuzz's copyright and the BSD text are caught: $missing"
else
    report fail "notices without FreeType's licence, HarfBuzz's copyright and the BSD text are caught: '$missing'"
fi

# Each licence's text under its own heading: the LGPL-3.0, under which Qt is
# used, and the GPL-3.0 it builds on, as Debian ships them in
# /usr/share/common-licenses (addresses left out: Qt's copies have older
# ones). The GPL-2.0's text under the GPL-3.0's heading must fail the check.
text_under_heading() { # notices, heading, common licence: says what is not there
    python3 - "$1" "$2" "/usr/share/common-licenses/$3" <<'PYTHON'
import re, sys
notices, heading, licence = open(sys.argv[1], encoding="utf-8").read(), sys.argv[2], sys.argv[3]
def flat(text):
    return " ".join(re.sub(r"<[^>]*>", "", text).split())
found = re.search(rf"^{re.escape(heading)}\n-+\n(.*?)(?=^[^\n]+\n-{{3,}}\n|\Z)", notices, re.M | re.S)
if not found:
    print(f"no heading '{heading}'")
elif flat(open(licence, encoding="utf-8").read()) not in flat(found.group(1)):
    print(f"'{heading}' is not followed by {licence}'s text")
PYTHON
}
for pair in "GNU Lesser General Public License, version 3|LGPL-3" "GNU General Public License, version 3|GPL-3"; do
    expect_text "the notices give the text of ${pair%|*}" "" "$(text_under_heading "$notices" "${pair%|*}" "${pair#*|}")"
done
python3 - "$notices" "$WORK/notices-gpl2.txt" <<'PYTHON'
import re, sys
notices = open(sys.argv[1], encoding="utf-8").read()
gpl2 = open("/usr/share/common-licenses/GPL-2", encoding="utf-8").read()
swapped = re.sub(r"(^GNU General Public License, version 3\n-+\n)(.*?)(?=^[^\n]+\n-{3,}\n|\Z)",
                 lambda m: m.group(1) + gpl2 + "\n", notices, flags=re.M | re.S)
open(sys.argv[2], "w", encoding="utf-8").write(swapped)
PYTHON
said=$(text_under_heading "$WORK/notices-gpl2.txt" "GNU General Public License, version 3" GPL-3)
if [ -n "$said" ]; then report pass "the GPL-2.0's text under the GPL-3.0's heading is caught"; else
    report fail "the GPL-2.0's text under the GPL-3.0's heading is caught"; fi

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
