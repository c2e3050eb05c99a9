"""The notices: the zip carries them with the program and its licence; they
hold an entry and every licence's text for every component the program's
link holds, at the version its own source declares; and the notices'
generator refuses a link that holds what it cannot name. Each check is
also shown to catch a planted fault."""

import json
import re
import subprocess
import zipfile
from pathlib import Path

import pytest

# What the program links today, each with its licence: Qt under the LGPL,
# the libraries Qt bundles, and the runtime of MinGW-w64's GCC.
HEADINGS = {
    "Qt": r"Qt 6\.",
    "FreeType": r"Freetype 2 [0-9]",
    "HarfBuzz": r"HarfBuzz-NG [0-9]",
    "PCRE2": r"PCRE2 [0-9]",
    "libpng": r"LibPNG [0-9]",
    "zlib": r"Data Compression Library \(zlib\) [0-9]",
    "the GCC runtime": r"GCC's runtime libraries: libgcc and libstdc\+\+",
    "the GCC Runtime Library Exception": r"GCC RUNTIME LIBRARY EXCEPTION",
    "MinGW-w64 and winpthreads": r"MinGW-w64 .*: the MinGW-w64 runtime and winpthreads",
    "the LGPL's text": r"GNU Lesser General Public License, version 3",
    "the GPL's text": r"GNU General Public License, version 3",
}
# Each licence's text under its own heading, as Debian ships it.
COMMON_LICENCES = {
    "GNU Lesser General Public License, version 3": "LGPL-3",
    "GNU General Public License, version 3": "GPL-3",
}


@pytest.fixture(scope="module")
def notices(session):
    return session.release / "THIRD-PARTY-NOTICES.txt"


@pytest.fixture(scope="module")
def record(session):
    """The record the notices and the SBOMs are written from."""
    return json.loads(
        (session.out / "build" / "THIRD-PARTY-NOTICES.json").read_text(encoding="utf-8")
    )


@pytest.fixture(scope="module")
def qt(session):
    """Qt for Windows' prefix, and its record of what each part holds."""
    cache = (session.out / "build" / "CMakeCache.txt").read_text()
    prefix = Path(re.search(r"^Qt6_DIR:[A-Z]*=(.*)/lib/cmake/Qt6$", cache, re.M).group(1))
    return prefix, json.loads(
        (prefix / "share/vikorel-notices/record.json").read_text(encoding="utf-8")
    )


def flat(text):
    return " ".join(text.split())


def test_the_zip_holds_the_program_its_licence_and_the_notices(session, notices):
    with zipfile.ZipFile(session.download("zip")) as download:
        assert sorted(download.namelist()) == [
            "Vikorel/LICENSE.txt",
            "Vikorel/THIRD-PARTY-NOTICES.txt",
            "Vikorel/vikorel.exe",
        ]
        assert download.read("Vikorel/THIRD-PARTY-NOTICES.txt") == notices.read_bytes()


@pytest.mark.parametrize("component", HEADINGS)
def test_an_entry_for_each_linked_component(notices, component):
    assert re.search("^" + HEADINGS[component], notices.read_text(encoding="utf-8"), re.M)


def test_every_component_has_a_version(record):
    unversioned = [
        c["name"] for c in record["components"] if not c["version"] or c["version"] == "unknown"
    ]
    assert not unversioned


def declared_versions(session, notices_json):
    return subprocess.run(
        [
            "python3",
            str(session.project / "windows/release/declared_versions.py"),
            "check",
            str(session.out / "build" / "declared-versions.json"),
            str(notices_json),
        ],
        capture_output=True,
        text=True,
    )


def test_each_bundled_component_at_the_version_its_source_declares(session, record):
    # Read apart from the record (zlib.h, png.h, freetype.h, ...) when Qt was
    # built, as a scanner matches advisories by them.
    checked = declared_versions(session, session.out / "build" / "THIRD-PARTY-NOTICES.json")
    assert checked.returncode == 0, checked.stdout + checked.stderr
    # Every component given Qt's version, as a slip in the record would.
    qt_version = next(c["version"] for c in record["components"] if c["name"] == "Qt")
    slipped = json.loads(json.dumps(record))
    for component in slipped["components"]:
        component["version"] = qt_version
    planted = session.work / "notices-at-qt-version.json"
    planted.write_text(json.dumps(slipped), encoding="utf-8")
    refused = declared_versions(session, planted)
    assert (
        refused.returncode != 0
        and "Data Compression Library (zlib) 6" in refused.stdout + refused.stderr
    )


def top_level(expression, operator):
    """The parts of a licence expression outside parentheses."""
    parts, depth, start = [], 0, 0
    for i, character in enumerate(expression):
        depth += {"(": 1, ")": -1}.get(character, 0)
        if depth == 0 and expression.startswith(f" {operator} ", i):
            parts.append(expression[start:i])
            start = i + len(operator) + 2
    parts.append(expression[start:])
    return [p.strip()[1:-1] if p.strip().startswith("(") else p.strip() for p in parts]


def texts_missing(text, record, qt_record):
    """Each licence text the notices lack: each bundled component's own, with
    its copyright lines (the MIT, BSD, zlib and FreeType licences ask for
    them in every copy), and for every licence expression Qt's files in the
    program are under, the text of one of its choices."""
    notices = flat(text)
    entries = {entry["name"]: entry for entry in qt_record["entries"].values()}
    missing = []
    for component in record["components"]:
        entry = entries.get(component["name"], {})
        if any(flat(licence) not in notices for licence in entry.get("licence_texts", [])):
            missing.append(f"{component['name']}'s licence text")
        if any(flat(line) not in notices for line in entry.get("copyright", [])):
            missing.append(f"{component['name']}'s copyright lines")
        if component["name"] == "Qt":
            for expression in top_level(component["licence"], "AND"):
                choices = [c for c in top_level(expression, "OR") if c in qt_record["licences"]]
                if not any(flat(qt_record["licences"][c]) in notices for c in choices):
                    missing.append(f"a text for Qt's files under {expression}")
    return missing


def test_every_licence_text_and_copyright_line(notices, record, qt):
    _, qt_record = qt
    text = notices.read_text(encoding="utf-8")
    assert texts_missing(text, record, qt_record) == []
    # Without FreeType's licence, HarfBuzz's copyright lines and the BSD text.
    for entry in qt_record["entries"].values():
        if entry["name"].startswith("Freetype"):
            for licence in entry["licence_texts"]:
                text = text.replace(licence, "")
        if entry["name"].startswith("HarfBuzz"):
            for line in entry["copyright"]:
                text = text.replace(line, "")
    text = text.replace(qt_record["licences"]["BSD-3-Clause"], "")
    caught = "; ".join(texts_missing(text, record, qt_record))
    assert re.search(r"Freetype.*licence text", caught), caught
    assert "HarfBuzz-NG's copyright" in caught and "BSD-3-Clause" in caught, caught


def section(notices, heading):
    found = re.search(
        rf"^{re.escape(heading)}\n-+\n(.*?)(?=^[^\n]+\n-{{3,}}\n|\Z)", notices, re.M | re.S
    )
    return found.group(1) if found else None


def plain(text):
    return flat(re.sub(r"<[^>]*>", "", text))  # addresses left out: Qt's copies have older ones


@pytest.mark.parametrize("heading", COMMON_LICENCES)
def test_each_licence_under_its_heading(notices, heading):
    text = section(notices.read_text(encoding="utf-8"), heading)
    assert text is not None, f"no heading '{heading}'"
    licence = Path("/usr/share/common-licenses") / COMMON_LICENCES[heading]
    assert plain(licence.read_text(encoding="utf-8")) in plain(text)


def test_the_gpl_2_under_the_gpl_3_heading_is_caught(notices):
    heading = "GNU General Public License, version 3"
    gpl2 = Path("/usr/share/common-licenses/GPL-2").read_text(encoding="utf-8")
    swapped = re.sub(
        rf"(^{re.escape(heading)}\n-+\n)(.*?)(?=^[^\n]+\n-{{3,}}\n|\Z)",
        lambda match: match.group(1) + gpl2 + "\n",
        notices.read_text(encoding="utf-8"),
        flags=re.M | re.S,
    )
    assert plain(Path("/usr/share/common-licenses/GPL-3").read_text(encoding="utf-8")) not in plain(
        section(swapped, heading)
    )


# The link's extra lines, whether under a Qt with one more member, and what
# the refusal must name.
REFUSALS = [
    (
        "ld.lld: Reading /usr/lib/x86_64-w64-mingw32/libnew.a\n"
        "ld.lld: Loaded libnew.a(new.o) for new_function",
        False,
        "/usr/lib/x86_64-w64-mingw32/libnew.a(new.o)",
    ),
    (
        "ld.lld: Loaded libQt6Gui.a(qnew.cpp.obj) for qt_new_function",
        False,
        "lib/libQt6Gui.a(qnew.cpp.obj)",
    ),
    (
        "ld.lld: Loaded libQt6Gui.a(unattributed.cpp.obj) for qt_new_function",
        True,
        "src/3rdparty/newlib/new.c",
    ),
]


@pytest.mark.parametrize(
    "extra, new_member, named",
    REFUSALS,
    ids=[
        "a-library-they-do-not-know",
        "a-part-of-qt-its-record-lacks",
        "third-party-code-without-attribution",
    ],
)
def test_the_generator_refuses_a_link_it_cannot_name(
    session, qt, extra, new_member, named, case_folder
):
    prefix, qt_record = qt
    used = prefix
    if new_member:
        # Qt's record with one member more, which holds third-party code
        # that has no attribution entry.
        used = case_folder / "qt-with-a-new-member"
        (used / "share/vikorel-notices").mkdir(parents=True)
        changed = json.loads(json.dumps(qt_record))
        changed["installed"]["lib/libQt6Gui.a"]["unattributed.cpp.obj"] = {
            "entries": [],
            "qt_licences": [],
            "unattributed": ["src/3rdparty/newlib/new.c"],
        }
        (used / "share/vikorel-notices/record.json").write_text(json.dumps(changed))
    link = (
        (session.out / "build" / "vikorel-link.log").read_text().replace(f"{prefix}/", f"{used}/")
    )
    log = case_folder / "link.log"
    log.write_text(link + extra + "\n")
    written = subprocess.run(
        [
            "python3",
            str(session.project / "windows/release/notices.py"),
            "write",
            str(log),
            str(used),
            str(case_folder / "notices.txt"),
            str(session.out / "build"),
        ],
        capture_output=True,
        text=True,
    )
    assert written.returncode != 0, "the notices were written"
    assert named in written.stdout + written.stderr, (written.stdout + written.stderr)[-500:]
