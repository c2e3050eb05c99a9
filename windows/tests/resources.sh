#!/usr/bin/env bash
# What Windows reads from the program before and around its window: the icon
# group, the version resource, the application manifest, the PE header's
# time stamp; Qt's silence at start-up; and the downloads' sizes.
# shellcheck source=windows/tests/lib.sh
source "$(dirname "$0")/lib.sh"
exe=$RELEASE/vikorel.exe

# The icon group MAINICON with every picture of windows/resources/vikorel.ico.
if wrestool -x -t 14 -n MAINICON "$exe" >"$WORK/mainicon.ico" 2>/dev/null && [ -s "$WORK/mainicon.ico" ]; then
    icotool -l "$WORK/mainicon.ico" 2>/dev/null | sed 's/^/  /'
    expect_text "MAINICON holds every size of vikorel.ico" \
        "$(icotool -l "$PROJECT/windows/resources/vikorel.ico" 2>/dev/null)" "$(icotool -l "$WORK/mainicon.ico" 2>/dev/null)"
else
    report fail "the .exe has an icon group MAINICON"
fi

# A changed icon or manifest compiles the resources again: ninja has both
# among the inputs of the compiled resource file.
inputs=$(ninja -C "$OUT/build" -t query app/CMakeFiles/vikorel.dir/__/windows/vikorel.rc.res 2>&1 || true)
for file in windows/resources/vikorel.ico vikorel.manifest; do
    if grep -q "/$file\$" <<<"$inputs"; then
        report pass "a changed ${file##*/} rebuilds the resources"
    else
        report fail "a changed ${file##*/} rebuilds the resources: ninja's inputs are $(tr -s ' \n' ' ' <<<"$inputs")"
    fi
done

# The version resource, with the project's version.
wrestool -x --raw -t 16 "$exe" >"$WORK/version" 2>/dev/null || true
version_value() { # the UTF-16 string after its key
    python3 - "$WORK/version" "$1" <<'PYTHON'
import sys
strings = [s for s in open(sys.argv[1], "rb").read().decode("utf-16-le", "replace").split("\0") if s]
# Each key follows its structure's length and type words.
keys = [i for i, s in enumerate(strings[:-1]) if s.endswith(sys.argv[2])]
print(strings[keys[0] + 1] if keys else "")
PYTHON
}
expect_text "version resource: ProductName" "Vikorel" "$(version_value ProductName)"
expect_text "version resource: FileDescription" "Na ktorý deň v týždni pripadá dátum" \
    "$(version_value FileDescription)"
expect_text "version resource: FileVersion" "$VERSION" "$(version_value FileVersion)"
expect_text "version resource: ProductVersion" "$VERSION" "$(version_value ProductVersion)"
expect_text "version resource: OriginalFilename" "vikorel.exe" "$(version_value OriginalFilename)"

# The numbers Windows, installers and update tools compare (the fixed part
# of the version resource: file and product version), of the program and of
# the installer: the version's, with its patch number (1.0.1 is 1.0.1.0).
source "$PROJECT/tools/lib/version.sh"
fixed_versions() { # file: "FILE_VERSION PRODUCT_VERSION", dotted
    wrestool -x --raw -t 16 "$1" 2>/dev/null | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("(no fixed version information)")
file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, at + 8)
dotted = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"
print(dotted(file_ms, file_ls), dotted(product_ms, product_ls))' || true
}
four=$(windows_version "$VERSION")
expect_text "version resource: the file and product version by number" "$four $four" "$(fixed_versions "$exe")"
expect_text "installer's version resource: the file and product version by number" "$four $four" \
    "$(fixed_versions "$RELEASE/vikorel-$VERSION-setup.exe")"

# The application manifest (type 24, number 1): no elevation, Windows 10
# and 11, per-monitor DPI awareness v2, as Qt sets it.
wrestool -x --raw -t 24 -n 1 "$exe" >"$WORK/manifest" 2>/dev/null || true
manifest_says() { # name, XPath of the expected element or attribute value
    local found
    found=$(python3 - "$WORK/manifest" "$2" <<'PYTHON'
import sys, xml.etree.ElementTree as tree
try:
    root = tree.parse(sys.argv[1]).getroot()
except Exception as error:
    sys.exit(f"(no manifest: {error})")
print(" ".join((e.text or "").strip() or "present" for e in root.iterfind(sys.argv[2])))
PYTHON
    ) || true
    if [ -n "$found" ] && [ "${found#(}" = "$found" ]; then report pass "manifest: $1"; else
        report fail "manifest: $1 ${found}"; fi
}
manifest_says "runs as the invoker" \
    ".//{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel[@level='asInvoker']"
manifest_says "supports Windows 10 and 11" \
    ".//{urn:schemas-microsoft-com:compatibility.v1}supportedOS[@Id='{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}']"
expect_text "manifest: per-monitor DPI awareness v2, as Qt sets it" PerMonitorV2 "$(python3 -c '
import sys, xml.etree.ElementTree as tree
e = tree.parse(sys.argv[1]).getroot().find(".//{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness")
print(e.text.strip() if e is not None else "")' "$WORK/manifest" 2>/dev/null)"

# The link's time is the commit's (SOURCE_DATE_EPOCH), not the build's.
expect_text "the PE header's time stamp is the last commit's" "$SOURCE_DATE_EPOCH" "$(python3 -c '
import struct, sys
data = open(sys.argv[1], "rb").read()
print(struct.unpack_from("<I", data, struct.unpack_from("<I", data, 0x3C)[0] + 8)[0])' "$exe")"

# Qt says nothing at start-up: its messages go to stderr with
# QT_FORCE_STDERR_LOGGING (handed on by Wine as WINEQT_*). First an unknown
# platform option, which Qt warns about, shows that they would arrive. Two
# messages come from calls this Wine leaves unimplemented, and are only
# shown: Qt cannot open the monitor's device interface, and Wine reports a
# per-monitor v2 window as per-monitor v1, for which Qt then asks for the
# frame's scaling (EnableNonClientDpiScaling: "Call not implemented").
started_and_closed() { # what the program printed
    : >"$WORK/program.log"
    # Nothing Wine starts may hold the output of $(...) open.
    start_program "$exe" >/dev/null
    close_program >/dev/null
    cat "$WORK/program.log"
}
wine_only='Unable to open monitor interface|EnableNonClientDpiScaling\(\) failed.*Call not implemented'
export WINEQT_FORCE_STDERR_LOGGING=1
warned=$(WINEQT_QPA_PLATFORM=windows:no-such-option started_and_closed)
if grep -q "Unknown option" <<<"$warned"; then
    report pass "Qt's warnings reach the test (an unknown platform option)"
    printed=$(started_and_closed)
    grep -E "$wine_only" <<<"$printed" | sed 's/^/  from what this Wine leaves unimplemented: /' || true
    printed=$(grep -v -E "$wine_only" <<<"$printed" || true)
    if [ -z "$printed" ]; then report pass "Qt prints no warning at start-up"; else
        report fail "Qt printed at start-up: $(head -5 <<<"$printed")"; fi
else
    report fail "Qt's warnings do not reach the test: $(head -5 <<<"$warned")"
fi
unset WINEQT_FORCE_STDERR_LOGGING

# The download's goals: the program at most 12 MB and the installer at most
# 5 MB (11.7 and 4.2 before the notices); the zip a little above its 5.2,
# so that what makes it grow is noticed.
size_within "the program" "$exe" 12
size_within "the installer" "$RELEASE/vikorel-$VERSION-setup.exe" 5
size_within "the portable zip" "$RELEASE/vikorel-$VERSION-windows.zip" 5.5
if x86_64-w64-mingw32-objdump -h "$exe" | grep -q '\.debug_'; then
    report fail "no debug information in the program"
else
    report pass "no debug information in the program"
fi
summary
