"""What the scripts' tests are given by CTest (tests/CMakeLists.txt), and
the project they judge: the checkout this folder is in."""

import shutil
import subprocess
import sys
from pathlib import Path

import pytest

PROJECT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(PROJECT / "tests" / "system"))
from desktop import pytest_sessionfinish  # noqa: E402,F401 (a hook: 77 where every case skipped)


def pytest_addoption(parser):
    parser.addoption("--subreaper", help="the built subreaper (tests/Subreaper.cpp)")
    parser.addoption("--project-version", help="CMakeLists.txt's version")
    parser.addoption("--contact", help="CMakeLists.txt's contact address")
    parser.addoption("--homepage", help="CMakeLists.txt's home page")
    parser.addoption("--signed-build", help="what tests/release/windows-signing.sh built")


def given(request, option):
    value = request.config.getoption(option)
    if not value:
        pytest.fail(f"{option} not given (tests/CMakeLists.txt gives it)")
    return value


@pytest.fixture(scope="session")
def project():
    return PROJECT


def git(*words, cwd=PROJECT, check=True):
    """What git prints, run as a test's own user in any checkout."""
    return subprocess.run(
        [
            "git",
            "-c",
            "safe.directory=*",
            "-c",
            "user.name=test",
            "-c",
            "user.email=test@example.org",
        ]
        + list(words),
        cwd=cwd,
        capture_output=True,
        text=True,
        check=check,
    ).stdout


@pytest.fixture(scope="session")
def checkout():
    """The project as a git checkout of its own. An unpacked tarball (a
    package's build, which may lie inside a checkout of its own) is none:
    what needs one is judged on the commit, in CI."""
    if not shutil.which("git"):
        pytest.skip("git is not installed")
    if git("rev-parse", "--show-toplevel", check=False).strip() != str(PROJECT):
        pytest.skip(f"{PROJECT} is no git checkout (an unpacked tarball)")
    return PROJECT


@pytest.fixture(scope="session")
def subreaper(request):
    return given(request, "--subreaper")


@pytest.fixture(scope="session")
def declared(request):
    """What CMakeLists.txt declares once: the version and its addresses."""
    return {
        "version": given(request, "--project-version"),
        "contact": given(request, "--contact"),
        "homepage": given(request, "--homepage"),
    }
