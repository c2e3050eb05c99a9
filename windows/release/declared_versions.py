#!/usr/bin/env python3
"""The versions the bundled components' own sources declare, read from Qt's
source tree by code of their own, apart from the notices' record
(notices.py), and held against what the notices and the SBOMs say: a
scanner matches advisories by these versions, so each must be the
component's, not Qt's.

    declared_versions.py read QT_SOURCE_DIR > declared-versions.json
        Each component of the table below, with the version its header
        defines; a header or a define that is not there stops it.
    declared_versions.py check DECLARED_JSON DOCUMENT_JSON...
        Each document (THIRD-PARTY-NOTICES.json, a CycloneDX SBOM) must give
        each of those components that it names that version, and name at
        least one of them. Exit 1, naming each that differs.
"""

import json
import re
import sys

# component (as Qt's attribution data names it) | header | the defines whose
# values, joined by dots, make its version
HEADERS = [
    ("Data Compression Library (zlib)", "src/3rdparty/zlib/src/zlib.h", ["ZLIB_VERSION"]),
    ("Freetype 2 - zlib", "src/3rdparty/freetype/src/gzip/zlib.h", ["ZLIB_VERSION"]),
    (
        "Freetype 2",
        "src/3rdparty/freetype/include/freetype/freetype.h",
        ["FREETYPE_MAJOR", "FREETYPE_MINOR", "FREETYPE_PATCH"],
    ),
    ("HarfBuzz-NG", "src/3rdparty/harfbuzz-ng/src/hb-version.h", ["HB_VERSION_STRING"]),
    ("LibPNG", "src/3rdparty/libpng/png.h", ["PNG_LIBPNG_VER_STRING"]),
    ("PCRE2", "src/3rdparty/pcre2/src/pcre2.h", ["PCRE2_MAJOR", "PCRE2_MINOR"]),
    (
        "TinyCBOR",
        "src/3rdparty/tinycbor/src/tinycbor-version.h",
        ["TINYCBOR_VERSION_MAJOR", "TINYCBOR_VERSION_MINOR", "TINYCBOR_VERSION_PATCH"],
    ),
]


def defined(text, name, header):
    found = re.search(r"^\s*#\s*define\s+" + name + r"\s+(\S.*)$", text, re.M)
    if not found:
        sys.exit(f"{header}: no #define {name}")
    # "1.3.1 (Qt)" is 1.3.1: the number a release carries.
    number = re.match(r'"?\s*([0-9]+(?:\.[0-9]+)*)', found[1])
    if not number:
        sys.exit(f"{header}: {name} is {found[1]}, no version number")
    return number[1]


def read(source):
    declared = {}
    for component, header, names in HEADERS:
        with open(f"{source}/{header}", encoding="utf-8", errors="replace") as file:
            text = file.read()
        declared[component] = ".".join(defined(text, name, header) for name in names)
    json.dump(declared, sys.stdout, indent=2, sort_keys=True)
    print()


def check(declared_path, documents):
    with open(declared_path, encoding="utf-8") as file:
        declared = json.load(file)
    failed = False
    for path in documents:
        with open(path, encoding="utf-8") as file:
            components = json.load(file).get("components", [])
        named = [c for c in components if c.get("name") in declared]
        wrong = [
            f"{c['name']} {c.get('version')}, its source declares {declared[c['name']]}"
            for c in named
            if c.get("version") != declared[c["name"]]
        ]
        if not named:
            wrong.append(f"names none of {', '.join(sorted(declared))}")
        for problem in wrong:
            print(f"FAIL: {path}: {problem}")
        if not wrong:
            print(f"PASS: {path}: {len(named)} components at the versions their sources declare")
        failed = failed or bool(wrong)
    if failed:
        sys.exit(1)


def main(argv):
    if len(argv) == 3 and argv[1] == "read":
        read(argv[2])
    elif len(argv) >= 4 and argv[1] == "check":
        check(argv[2], argv[3:])
    else:
        print(
            "usage: declared_versions.py read QT_SOURCE_DIR | check DECLARED_JSON DOCUMENT_JSON...",
            file=sys.stderr,
        )
        sys.exit(2)


if __name__ == "__main__":
    main(sys.argv)
