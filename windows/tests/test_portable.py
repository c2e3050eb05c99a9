"""The program from the portable zip, driven by real X key events: a date
and Enter, a rejection, Alt+P, the window closed with exit status 0.
Screenshots in build/windows/screenshot-*.png."""

import zipfile

import pytest

import wine


@pytest.fixture(scope="module")
def portable(session):
    folder = session.work / "portable"
    with zipfile.ZipFile(session.download("zip")) as download:
        download.extractall(folder)
    return folder / "Vikorel" / "vikorel.exe"


def grab(session, display, window, name):
    display.run(
        f"a screenshot ({name})",
        "import",
        "-window",
        window,
        str(session.out / f"screenshot-{name}.png"),
    )


# keys from the day field, what the field reached shows, a screenshot's name
CASES = [
    (("type:15", "Tab", "type:3", "Tab", "type:2026", "Return", "Tab"), "nedeľa", "weekday"),
    (
        (*wine.REJECTED_DATE, "Tab", "Tab", "Tab"),
        "Nie je to priestupný rok, február má 28 dní.",
        "rejection",
    ),
    (
        (
            "ctrl+a",
            "type:24",
            "Tab",
            "ctrl+a",
            "type:12",
            "Tab",
            "ctrl+a",
            "type:2003",
            "alt+p",
            "Tab",
        ),
        "streda",
        None,
    ),
]


@pytest.mark.parametrize(
    "keys, shown, shot", CASES, ids=["date-and-enter", "rejection-in-the-info-box", "alt-p"]
)
def test_the_portable_program_answers(session, display, started, portable, keys, shown, shot):
    program = started(portable)
    display.keys(*keys)
    assert display.copy_focused_text() == shown
    if shot:
        grab(session, display, program.window, shot)
    assert program.close() == 0, "the window closed: exit status 0"
