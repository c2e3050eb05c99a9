"""End to end on X11: the real program under Xvfb, driven by real X key
events (xdotool) on a US and a Slovak keyboard layout, the wheel and
clicks, and read back through the accessibility tree.

Nothing sleeps to let something happen or not: keys are handled in order,
so once a key that moves the focus has been handled (the tree shows the
focus where that key takes it), every key before it has been too.
"""

import re
from dataclasses import dataclass
from pathlib import Path

import pyatspi
import pytest

import accessible
from desktop import Program, wait_until
import x11

CONTROLS = {
    "day": (pyatspi.ROLE_SPIN_BUTTON, "Zadaj deň."),
    "month": (pyatspi.ROLE_SPIN_BUTTON, "Zadaj mesiac."),
    "year": (pyatspi.ROLE_SPIN_BUTTON, "Zadaj rok."),
    "result": (pyatspi.ROLE_TEXT, "Deň v týždni"),
    "info": (pyatspi.ROLE_TEXT, "Informácie a správy"),
}
# From the day field, 3 Tabs reach the result, 5 the info box. A case whose
# keys leave the focus in the day field ends with a Tab: the month field's
# focus shows the keys were handled, and the day field is read.
THEN_RESULT = ("Tab", "Tab", "Tab")
KEYS = [
    # layout, case, keys, where the focus ends, what is read, its text
    ("us", "start-date-enter", ("Return", *THEN_RESULT), "result", "result", "pondelok"),
    (
        "us",
        "typed-date-enter",
        ("type:24", "Tab", "type:12", "Tab", "type:2003", "Return", "Tab"),
        "result",
        "result",
        "streda",
    ),
    (
        "us",
        "rejection-in-info-box",
        ("type:30", "Tab", "type:2", "Tab", "type:2001", "Return", *THEN_RESULT),
        "info",
        "info",
        "Nie je to priestupný rok, február má 28 dní.",
    ),
    (
        "us",
        "day-40-alt-p-not-clamped",
        ("Tab", "Tab", "type:2003", "shift+Tab", "shift+Tab", "type:40", "alt+p", *THEN_RESULT),
        "result",
        "result",
        "nedeľa",
    ),
    (
        "us",
        "day-40-clamped-before-space",
        ("type:40", "Tab", "Tab", "type:2003", "Tab", "Tab", "space", "Tab"),
        "info",
        "result",
        "piatok",
    ),
    (
        "us",
        "day-40-clamped-when-focus-moves",
        ("type:40", "Tab", "shift+Tab", "Tab"),
        "month",
        "day",
        "31",
    ),
    # X11 gives Delete the text U+007F, which is no typed character.
    ("us", "delete-after-caret", ("type:12", "Home", "Delete", "Tab"), "month", "day", "2"),
    (
        "us",
        "shift-delete-cuts",
        ("type:12", "shift+Home", "shift+Delete", "type:7", "Tab"),
        "month",
        "day",
        "7",
    ),
    ("us", "backspace-before-caret", ("type:12", "BackSpace", "Tab"), "month", "day", "1"),
    (
        "us",
        "ctrl-keypad-types-nothing",
        ("type:1", "ctrl+KP_Multiply", "ctrl+KP_Divide", "Tab"),
        "month",
        "day",
        "1",
    ),
    (
        "us",
        "letter-and-blank-refused",
        ("type:1", "a", "space", "type:2", "Tab"),
        "month",
        "day",
        "12",
    ),
    # The Slovak number row types ľ š č ... and the digits with Shift.
    ("sk", "shifted-number-row-digits", ("1", "2", "Tab"), "month", "day", "12"),
    (
        "sk",
        "unshifted-letters-refused",
        ("1", "lcaron", "scaron", "3", "Tab"),
        "month",
        "day",
        "13",
    ),
    (
        "sk",
        "keypad-digits-and-enter",
        (
            "KP_2",
            "KP_4",
            "Tab",
            "KP_1",
            "KP_2",
            "Tab",
            "KP_2",
            "KP_0",
            "KP_0",
            "KP_3",
            "KP_Enter",
            "Tab",
        ),
        "result",
        "result",
        "streda",
    ),
]


@dataclass
class Window:
    program: Program
    node: object
    x: str  # its X window

    def control(self, name):
        return accessible.find(self.node, *CONTROLS[name])


@pytest.fixture(scope="module")
def display(scratch):
    with x11.xvfb(scratch, "xdotool", "setxkbmap", "xclip") as server:
        yield server


@pytest.fixture
def open_window(program, display, scratch, request):
    opened = []

    def start(layout="us", settings=None):
        display.layout(layout)
        folder = scratch / re.sub(r"[^\w.-]", "_", request.node.name)
        folder.mkdir(parents=True, exist_ok=True)
        started = Program(program, display.environment, folder, settings=settings)
        opened.append(started)
        x = display.window()
        return Window(started, accessible.window(started.process.pid), x)

    yield start
    for started in opened:
        started.stop()


@pytest.mark.parametrize(
    "layout, keys, focus, read, expected",
    [case[:1] + case[2:] for case in KEYS],
    ids=[case[1] for case in KEYS],
)
def test_keys(open_window, display, layout, keys, focus, read, expected):
    window = open_window(layout)
    display.keys(*keys)
    accessible.wait_focus(window.node, window.control(focus))
    shown = accessible.text(window.control(read))
    assert shown == expected, f"the {read} shows {shown!r}"


def test_copying_the_result_through_the_clipboard(open_window, display):
    open_window()
    display.keys("type:24", "Tab", "type:12", "Tab", "type:2003", "Return", "Tab")
    assert display.copy_focused_text() == "streda"


# The fields' text and arrows at 120 dpi: the design's places scaled by 16/13.
FIELD_PLACES = [
    (25, 52),
    (49, 46),
    (49, 58),
    (95, 52),
    (118, 46),
    (118, 58),
    (170, 52),
    (207, 46),
    (207, 58),
]
DAY_PLACE = (25, 52)


def test_wheel_over_the_fields_steps_and_scrolls_nothing(open_window, display):
    # At 120 dpi the window's contents are larger than the window and can
    # scroll: over a field's text or arrows the wheel must neither step the
    # field nor scroll the window. Where a click lands shows whether it
    # scrolled: at the day field's place, the day field, or scrolled (one
    # notch scrolls all of the 50 px there are), the result below it.
    window = open_window(settings={"QT_FONT_DPI": "120", "QT_ENABLE_HIGHDPI_SCALING": "0"})
    display.keys("Return", "Tab")  # "pondelok" in the result; the focus in the month field
    accessible.wait_focus(window.node, window.control("month"))
    display.mouse(window.x, *[(x, y, 5, 4, 5) for x, y in FIELD_PLACES], (*DAY_PLACE, 1))
    landed = wait_until(
        "the click to take the focus",
        lambda: next(
            (name for name in ("day", "result") if accessible.has_focus(window.control(name))), None
        ),
        seen=lambda: f"focused: {accessible.focused_names(window.node)}",
    )
    assert (
        landed == "day"
    ), "the click at the day field's place reached the result: the window scrolled"
    assert accessible.text(window.control("day")) == "1"
    # The wheel beside the label does scroll: this test sees a scroll.
    display.mouse(window.x, (170, 15, 5), (*DAY_PLACE, 1))
    accessible.wait_focus(window.node, window.control("result"))


def test_info_box_names_the_projects_version(open_window):
    # The version that the project's one line sets, read from the running
    # window, not what the program was told at build time.
    cmake = (Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()
    version = re.search(r"project\(\s*vikorel\s+VERSION\s+([\d.]+)", cmake, re.I).group(1)
    info = open_window().control("info")
    lines = wait_until("the info box's text", lambda: accessible.text(info).splitlines())
    assert lines[1].strip() == f"verzia: {version}"
