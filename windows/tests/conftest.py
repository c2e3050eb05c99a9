"""The Windows tests' fixtures: each module runs inside the Wine session of
windows/tests/session.sh, started by ctest with the settings wine.py reads."""

import pytest

import wine  # first: it puts tests/system on the path
import desktop  # noqa: E402
from desktop import pytest_terminal_summary  # noqa: E402,F401 (a hook)


@pytest.fixture(scope="session")
def session():
    return wine.Session.from_environment()


@pytest.fixture(scope="session")
def display():
    return wine.session_display()


@pytest.fixture
def started(session, display):
    """Starts Windows programs; whatever is still running at the case's end
    is ended, so that nothing outlives it."""
    programs = []

    def start(exe, **settings):
        program = wine.WindowsProgram(session, display, exe, **settings)
        programs.append(program)
        return program

    yield start
    for program in programs:
        program.stop()


@pytest.fixture
def case_folder(session, request):
    """A folder of the case's own in the session's scratch folder."""
    return desktop.case_folder(session.work, request)
