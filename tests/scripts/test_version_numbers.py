"""tools/lib/version.sh: the next version and the four numbers Windows
compares, worked out as numbers (2.9 -> 2.10, not 3.0 or 2.91), for
versions of two and three parts; any other form refused."""

import subprocess

import pytest

from conftest import PROJECT


def version_sh(*words):
    """Runs one of version.sh's functions: its status and what it printed."""
    run = subprocess.run(
        ["bash", "-c", f'source "{PROJECT}/tools/lib/version.sh"; "$@"', "version.sh", *words],
        capture_output=True,
        text=True,
        timeout=10,
    )
    return run.returncode, run.stdout.strip()


# version, next minor, next patch, Windows
NUMBERS = [
    ("1.0", "1.1", "1.0.1", "1.0.0.0"),
    ("1.0.1", "1.1", "1.0.2", "1.0.1.0"),
    ("2.9", "2.10", "2.9.1", "2.9.0.0"),
    ("2.10.3", "2.11", "2.10.4", "2.10.3.0"),
    ("0.1.9", "0.2", "0.1.10", "0.1.9.0"),
]


@pytest.mark.parametrize("version, minor, patch, windows", NUMBERS, ids=[n[0] for n in NUMBERS])
def test_next_versions_and_windows_numbers(version, minor, patch, windows):
    assert version_sh("next_version", version, "minor") == (0, minor)
    assert version_sh("next_version", version, "patch") == (0, patch)
    assert version_sh("windows_version", version) == (0, windows)


BAD = ["", "1", "1.0.0.0", "v9.99", "9.99-rc1", "1.0 ", "1..0"]


@pytest.mark.parametrize("bad", BAD, ids=[repr(b) for b in BAD])
def test_other_forms_refused(bad):
    assert version_sh("windows_version", bad)[0] != 0
    assert version_sh("next_version", bad, "patch")[0] != 0


def test_neither_minor_nor_patch_refused():
    assert version_sh("next_version", "1.0", "major")[0] != 0


def test_the_projects_version_is_one_of_these():
    status, version = version_sh("project_version", str(PROJECT))
    assert status == 0 and version_sh("valid_version", version)[0] == 0, version
