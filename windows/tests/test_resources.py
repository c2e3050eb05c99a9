"""What Windows reads from the program before and around its window: the
icon group, the version resource, the application manifest, the PE
header's time stamp; Qt's silence at start-up; and the downloads' sizes."""

import os
import re
import struct
import subprocess
import xml.etree.ElementTree as ElementTree

import pytest

import wine

ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
COMPATIBILITY = "{urn:schemas-microsoft-com:compatibility.v1}"
WINDOWS_10_AND_11 = "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
DPI_2016 = "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}"
# Two messages come from calls this Wine leaves unimplemented, and are only
# shown: Qt cannot open the monitor's device interface, and Wine reports a
# per-monitor v2 window as per-monitor v1, for which Qt then asks for the
# frame's scaling (EnableNonClientDpiScaling: "Call not implemented").
WINE_ONLY = re.compile(
    r"Unable to open monitor interface|EnableNonClientDpiScaling\(\) failed.*Call not implemented"
)


def resource(exe, kind, name=None):
    """A resource's raw bytes (wrestool), b"" where there is none."""
    named = ["-n", str(name)] if name is not None else []
    return subprocess.run(
        ["wrestool", "-x", "--raw", "-t", str(kind), *named, str(exe)], capture_output=True
    ).stdout


def icon_sizes(icon_file):
    return subprocess.run(["icotool", "-l", str(icon_file)], capture_output=True, text=True).stdout


def version_string(exe, key):
    """A string of the version resource: the one after its key, which ends
    the string that the structure's length and type words begin."""
    strings = [s for s in resource(exe, 16).decode("utf-16-le", "replace").split("\0") if s]
    keys = [i for i, s in enumerate(strings[:-1]) if s.endswith(key)]
    return strings[keys[0] + 1] if keys else None


def fixed_versions(exe):
    """The numbers Windows, installers and update tools compare: the file
    and the product version of the fixed part, dotted."""
    data = resource(exe, 16)
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        return "(no fixed version information)"
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<4I", data, at + 8)

    def dotted(ms, ls):
        return f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"

    return f"{dotted(file_ms, file_ls)} {dotted(product_ms, product_ls)}"


@pytest.fixture(scope="module")
def exe(session):
    return session.download("exe")


def test_the_icon_group_holds_every_size_of_the_icon(session, exe):
    icon = session.work / "mainicon.ico"
    extracted = subprocess.run(
        ["wrestool", "-x", "-t", "14", "-n", "MAINICON", str(exe)], capture_output=True
    )
    assert extracted.stdout, "the .exe has no icon group MAINICON"
    icon.write_bytes(extracted.stdout)
    assert icon_sizes(icon) == icon_sizes(session.project / "windows/resources/vikorel.ico")


@pytest.mark.parametrize("changed", ["windows/resources/vikorel.ico", "vikorel.manifest"])
def test_a_changed_input_rebuilds_the_resources(session, changed):
    # ninja has both among the inputs of the compiled resource file.
    inputs = subprocess.run(
        [
            "ninja",
            "-C",
            str(session.out / "build"),
            "-t",
            "query",
            "app/CMakeFiles/vikorel.dir/__/windows/vikorel.rc.res",
        ],
        capture_output=True,
        text=True,
    ).stdout
    assert re.search(
        rf"/{re.escape(changed)}$", inputs, re.M
    ), f"ninja's inputs: {' '.join(inputs.split())}"


@pytest.mark.parametrize(
    "key, expected",
    [
        ("ProductName", "Vikorel"),
        ("FileDescription", "Na ktorý deň v týždni pripadá dátum"),
        ("FileVersion", None),
        ("ProductVersion", None),
        ("OriginalFilename", "vikorel.exe"),
    ],
)
def test_the_version_resource(session, exe, key, expected):
    assert version_string(exe, key) == (expected or session.version)


@pytest.mark.parametrize("download", ["exe", "setup"])
def test_the_version_by_number(session, download):
    four = wine.version_helper(session, "windows_version", session.version)
    assert fixed_versions(session.download(download)) == f"{four} {four}"


@pytest.mark.parametrize(
    "what, path, expected",
    [
        (
            "runs as the invoker",
            f".//{ASM_V3}requestedExecutionLevel[@level='asInvoker']",
            "present",
        ),
        (
            "supports Windows 10 and 11",
            f".//{COMPATIBILITY}supportedOS[@Id='{WINDOWS_10_AND_11}']",
            "present",
        ),
        (
            "per-monitor DPI awareness v2, as Qt sets it",
            f".//{DPI_2016}dpiAwareness",
            "PerMonitorV2",
        ),
    ],
)
def test_the_manifest(exe, what, path, expected):
    root = ElementTree.fromstring(resource(exe, 24, 1))
    found = [(element.text or "").strip() or "present" for element in root.iterfind(path)]
    assert found == [expected], f"manifest: {what}"


def test_the_link_time_is_the_commits(exe):
    data = exe.read_bytes()
    stamp = struct.unpack_from("<I", data, struct.unpack_from("<I", data, 0x3C)[0] + 8)[0]
    assert stamp == int(os.environ["SOURCE_DATE_EPOCH"])


def printed_at_start(session, display, started, **settings):
    """What the program printed from its start to its close. Qt's messages
    go to stderr with QT_FORCE_STDERR_LOGGING, handed on by Wine as WINEQT_*."""
    log = session.work / "program.log"
    log.write_text("")
    program = started(
        session.download("exe"), environment={"WINEQT_FORCE_STDERR_LOGGING": "1", **settings}
    )
    program.close()
    return log.read_text(errors="replace")


def test_qt_prints_no_warning_at_start_up(session, display, started):
    # An unknown platform option, which Qt warns about, first shows that
    # the warnings would arrive.
    warned = printed_at_start(
        session, display, started, WINEQT_QPA_PLATFORM="windows:no-such-option"
    )
    assert "Unknown option" in warned, f"Qt's warnings do not reach the test: {warned[:500]}"
    printed = printed_at_start(session, display, started).splitlines()
    for line in filter(WINE_ONLY.search, printed):
        print(f"from what this Wine leaves unimplemented: {line}")
    said = [line for line in printed if line.strip() and not WINE_ONLY.search(line)]
    assert not said, f"Qt printed at start-up: {said[:5]}"


# The download's goals: the program at most 12 MB and the installer at most
# 5 MB (11.7 and 4.2 before the notices); the zip a little above its 5.2,
# so that what makes it grow is noticed.
@pytest.mark.parametrize("download, most_mb", [("exe", 12), ("setup", 5), ("zip", 5.5)])
def test_the_downloads_size(session, download, most_mb):
    size = session.download(download).stat().st_size
    assert size <= most_mb * 1000 * 1000, f"{size} bytes, more than {most_mb} MB"


def test_no_debug_information_in_the_program(exe):
    sections = subprocess.run(
        ["x86_64-w64-mingw32-objdump", "-h", str(exe)], capture_output=True, text=True
    )
    assert sections.returncode == 0 and ".debug_" not in sections.stdout
