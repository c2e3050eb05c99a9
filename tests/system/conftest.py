"""The system tests' shared fixtures and options. Each module runs under
tools/lib/system-session.sh, which CTest starts: a session of its own with
a session bus and an accessibility bus."""

import os
from pathlib import Path

import pytest

import desktop
from desktop import pytest_sessionfinish, pytest_terminal_summary  # noqa: F401 (hooks)


def pytest_addoption(parser):
    parser.addoption("--program", required=True, help="the built program")
    parser.addoption("--app-id", required=True, help="its menu entry's name, as the app_id")
    parser.addoption("--packages", help="where make package puts the Debian packages")
    parser.addoption("--probe", help="the look probe (tests/look)")
    parser.addoption("--qt-version", help="the version of Qt the program is built with")


@pytest.fixture(scope="session")
def program(request):
    return str(Path(request.config.getoption("--program")).resolve())


@pytest.fixture(scope="session")
def app_id(request):
    return request.config.getoption("--app-id")


@pytest.fixture(scope="session")
def qt_version(request):
    return request.config.getoption("--qt-version") or "6"


@pytest.fixture(scope="session")
def design_size():
    return desktop.design_size()


@pytest.fixture(scope="session")
def scratch():
    """The session's scratch folder (tools/lib/system-session.sh's)."""
    return Path(os.environ["VIKOREL_WORK"])
