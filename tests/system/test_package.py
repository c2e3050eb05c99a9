"""The Debian package, made as `make package` makes it (debian/, from a copy
of the committed tree), checked the way Debian checks it: lintian finds no
error and no warning, hardening-check finds the hardened flags, and the
package holds every file, which validate, and its program starts from
there. Every file that names the version names the project's."""

import os
import re
import subprocess
from pathlib import Path

import pytest

from desktop import SOURCE, Compositor, Program, require
from x11 import Display

HARDENING = [
    # what hardening-check prints, what it may say
    ("Position Independent Executable", ("yes",)),
    ("Stack protected", ("yes",)),
    ("Read-only relocations", ("yes",)),
    ("Immediate binding", ("yes",)),
    ("Stack clash protection", ("yes", "unknown")),
]
MANUAL_PAGES = ["man1/vikorel.1.gz", "sk/man1/vikorel.1.gz"]


def run(*command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def project_version():
    cmake = (SOURCE / "CMakeLists.txt").read_text()
    return re.search(r"^project\(Vikorel VERSION ([\d.]+) ", cmake, re.M).group(1)


@pytest.fixture(scope="module")
def package(request, scratch, app_id):
    """Builds the package once: its .deb, .changes and unpacked tree."""
    require(
        "dpkg-buildpackage", "lintian", "hardening-check", "desktop-file-validate", "appstreamcli"
    )
    folder = Path(request.config.getoption("--packages"))
    # The tests have just run in this ctest; the package's own test run is
    # left to make package-clean-roots. Line tables (-g1) shorten the
    # compile; the build yields the processor to the tests beside it. A make
    # that runs this passes it no flags: its -j is not the package build's.
    options = f"nocheck {os.environ.get('DEB_BUILD_OPTIONS', '')}"
    if "parallel=" not in options:
        options += f" parallel={os.cpu_count()}"
    environment = {
        key: value
        for key, value in os.environ.items()
        if key not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")
    }
    environment.update(
        DEB_BUILD_OPTIONS=options, DEB_BUILD_PROFILES="nocheck", DEB_CXXFLAGS_APPEND="-g1"
    )
    built = run(
        "nice",
        "-n",
        "10",
        "make",
        "-s",
        "-C",
        str(SOURCE),
        "package",
        f"BUILD={folder.parent}",
        env=environment,
    )
    assert (
        built.returncode == 0
    ), f"the package does not build:\n{(built.stdout + built.stderr)[-4000:]}"
    deb = next(folder.glob("vikorel_*.deb"))
    root = scratch / "unpacked"
    subprocess.run(["dpkg-deb", "-x", str(deb), str(root)], check=True)
    contents = run("dpkg-deb", "-c", str(deb)).stdout
    return {
        "deb": deb,
        "changes": next(folder.glob("vikorel_*_amd64.changes")),
        "root": root,
        "files": {line.split()[-1] for line in contents.splitlines()},
        "app_id": app_id,
    }


def test_lintian_says_nothing(package):
    said = run("bash", str(SOURCE / "tools/release/lintian.sh"), str(package["changes"]))
    assert said.returncode == 0, said.stdout + said.stderr


@pytest.fixture(scope="module")
def hardening(package):
    return run("hardening-check", str(package["root"] / "usr/bin/vikorel")).stdout


@pytest.mark.parametrize("feature, allowed", HARDENING, ids=[feature for feature, _ in HARDENING])
def test_hardened(hardening, feature, allowed):
    said = re.search(rf"^ {feature}: (\w+)", hardening, re.M)
    assert said and said.group(1) in allowed, hardening


def installed_files(app_id):
    icons = [
        f"./usr/share/icons/hicolor/{size}/apps/{app_id}.png"
        for size in ("16x16", "48x48", "64x64", "128x128")
    ]
    return [
        "./usr/bin/vikorel",
        f"./usr/share/applications/{app_id}.desktop",
        f"./usr/share/metainfo/{app_id}.metainfo.xml",
        *icons,
        f"./usr/share/icons/hicolor/scalable/apps/{app_id}.svg",
        *[f"./usr/share/man/{page}" for page in MANUAL_PAGES],
        "./usr/share/doc/vikorel/copyright",
        "./usr/share/doc/vikorel/changelog.Debian.gz",
        "./usr/share/doc/vikorel/NEWS.gz",
    ]


def test_holds_every_file(package):
    missing = [path for path in installed_files(package["app_id"]) if path not in package["files"]]
    assert not missing


def test_desktop_entry_validates(package):
    said = run(
        "desktop-file-validate",
        str(package["root"] / f"usr/share/applications/{package['app_id']}.desktop"),
    )
    assert said.returncode == 0 and not said.stdout.strip(), said.stdout + said.stderr


def metainfo(package):
    return package["root"] / f"usr/share/metainfo/{package['app_id']}.metainfo.xml"


def test_metainfo_validates_pedantic(package):
    # AppStream 1.0 (Debian 13) must have nothing to remark; 0.16 (Debian
    # 12), which does not know <developer> yet, must pass it.
    said = run("appstreamcli", "validate", "--no-net", "--pedantic", str(metainfo(package)))
    major = int(
        re.search(r"AppStream version: (\d+)", run("appstreamcli", "--version").stdout).group(1)
    )
    assert said.returncode == 0, said.stdout
    if major >= 1:
        assert not re.search(r"^[EWIP]: ", said.stdout, re.M), said.stdout


def test_metainfo_names_this_release_with_its_notes(package):
    text = metainfo(package).read_text()
    releases = re.findall(r'<release version="([^"]*)" date="[^"]*">', text)
    assert releases and releases[0] == project_version()
    release = rf'<release version="{re.escape(project_version())}" date="[\d-]+">'
    assert re.search(release + r"\s*<description>\s*<ul>\s*<li>", text), "its release has no notes"


@pytest.mark.parametrize("page", MANUAL_PAGES)
def test_manual_page_renders_dated_as_news(package, page):
    path = package["root"] / "usr/share/man" / page
    rendered = run(
        "man",
        "--warnings",
        "-E",
        "UTF-8",
        "-l",
        str(path),
        env={**os.environ, "LC_ALL": "C.UTF-8", "MANROFFSEQ": "", "MANWIDTH": "80"},
    )
    assert not rendered.stderr.strip(), rendered.stderr
    version = project_version()
    header = next(
        line for line in run("zcat", str(path)).stdout.splitlines() if line.startswith(".TH")
    )
    released = re.search(
        rf"^Vikorel {re.escape(version)} \(([\d-]+)\)$", (SOURCE / "NEWS").read_text(), re.M
    )
    assert released, f"NEWS has no entry for {version} with its date"
    assert f'"vikorel {version}"' in header and header.split()[3] == released.group(1), header


def test_binary_has_no_rpath_and_takes_qt_through_shlibdeps(package):
    dynamic = run("readelf", "-d", str(package["root"] / "usr/bin/vikorel")).stdout
    assert not re.search("RPATH|RUNPATH", dynamic)
    assert "libqt6widgets6" in run("dpkg-deb", "-f", str(package["deb"]), "Depends").stdout


def test_package_version_is_the_projects(package):
    version = run("dpkg-deb", "-f", str(package["deb"]), "Version").stdout.strip()
    assert version.rsplit("-", 1)[0] == project_version()


def test_every_icon_named_is_installed(package):
    app_id = package["app_id"]
    desktop = (package["root"] / f"usr/share/applications/{app_id}.desktop").read_text()
    icons = re.findall(r"^Icon=(.*)$", desktop, re.M) + re.findall(
        r'<icon type="stock">([^<]*)', metainfo(package).read_text()
    )
    assert icons, "the menu entry names no icon"
    for icon in icons:
        pattern = re.compile(
            rf"^\./usr/share/icons/hicolor/[^/]+/apps/{re.escape(icon)}\.(png|svg)$"
        )
        assert any(
            pattern.match(path) for path in package["files"]
        ), f"icon {icon} is not installed"


def test_packaged_program_opens_its_window(package, scratch):
    require("Xvfb", "xdotool")
    server = Compositor("xvfb", 1, scratch / "xvfb")
    try:
        started = Program(str(package["root"] / "usr/bin/vikorel"), server.environment, scratch)
        try:
            Display(server.environment, {"PATH": "/usr/bin:/bin"}).window()
        finally:
            started.stop()
    finally:
        server.stop()
