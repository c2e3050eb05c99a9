"""make windows as a maintainer signs with it (docs/windows.md: Signing),
judged on what tests/release/windows-signing.sh built: the program, the
installer and the zip's program each carry a signature and a time stamp
that verify, the downloads carry the uncommitted change, and the test's
time-stamp authority was asked for each signature. A setting that no
longer reaches the build's root (the Makefile's sudo, windows/run.sh)
fails here.

    --signed-build FOLDER   the script's scratch folder: vikorel/ the clone
                            it built, signer/ and tsa/ the certificates
                            and the authority's log, uncommitted the line"""

import sys
import zipfile
from pathlib import Path

import pytest

from conftest import PROJECT, given

sys.path.insert(0, str(PROJECT / "windows" / "tests"))
from signatures import verified  # noqa: E402

STAMPED_AND_SIGNED = ["Timestamp Server Signature verification: ok", "Signature verification: ok"]


@pytest.fixture(scope="module")
def built(request):
    return Path(given(request, "--signed-build"))


@pytest.fixture(scope="module")
def release(built):
    return built / "vikorel" / "build" / "windows" / "release"


@pytest.fixture(scope="module")
def version(built):
    return (built / "vikorel" / "build" / "windows" / "build" / "version").read_text().strip()


def download(release, version, tmp_path, name):
    if name != "the zip's program":
        return release / name.format(version=version)
    with zipfile.ZipFile(release / f"vikorel-{version}-windows.zip") as archive:
        return archive.extract("Vikorel/vikorel.exe", tmp_path)


DOWNLOADS = ["vikorel.exe", "vikorel-{version}-setup.exe", "the zip's program"]


@pytest.mark.parametrize("name", DOWNLOADS)
def test_signed_and_time_stamped(built, release, version, tmp_path, name):
    program = download(release, version, tmp_path, name)
    concluded = verified(program, built / "signer" / "certificate.pem", built / "tsa" / "root.pem")
    assert concluded == STAMPED_AND_SIGNED, f"{name}: what osslsigncode concludes"


def test_built_from_the_tree_with_its_uncommitted_change(built, release):
    licence = (release / "LICENSE.txt").read_text(encoding="utf-8").splitlines()
    assert licence[-1].strip() == (built / "uncommitted").read_text().strip()


def test_the_authority_was_asked_for_each_signature(built):
    # The program, the uninstaller and the installer.
    asked = (built / "tsa" / "log").read_text().splitlines()
    assert len(asked) >= 3, f"asked {len(asked)} times"
