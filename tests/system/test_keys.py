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
from desktop import Program, case_folder, wait_until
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
        folder = case_folder(scratch, request)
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


ARROWS = {"day": "deň", "month": "mesiac", "year": "rok"}


def middle(box, window):
    """The middle of a box on the screen, in the window's coordinates."""
    left, top, width, height = box
    return (left + width // 2 - window[0], top + height // 2 - window[1])


def field_places(window):
    """Where the wheel is tried over each field, as the running window shows
    it: the middle of the part of its text that shows, and of each arrow
    that shows (a field the viewport cuts may show its text alone)."""
    origin = accessible.extents(window.node)
    places = {}
    for field, noun in ARROWS.items():
        control = window.control(field)
        arrows = [
            accessible.find(control.parent, pyatspi.ROLE_PUSH_BUTTON, f"{verb} {noun}")
            for verb in ("Zvýš", "Zníž")
        ]
        text = accessible.visible_part(control)
        assert text, f"no part of the {field} field shows"
        left, top, width, height = text
        width = min(width, accessible.extents(arrows[0])[0] - left)  # its text, left of its arrows
        places[field] = middle((left, top, width, height), origin)
        for arrow, verb in zip(arrows, ("up", "down")):
            part = accessible.visible_part(arrow)
            if part:
                places[f"{field} {verb}"] = middle(part, origin)
    return places


def beside_the_label(window):
    """A place that shows, beside the label, over no control."""
    origin = accessible.extents(window.node)
    label = accessible.find(window.node, pyatspi.ROLE_LABEL, "Zadaj dátum")
    left, top, width, height = accessible.visible_part(label)
    shown_left, _, shown_width, _ = accessible.visible_part(label.parent)
    return (
        (left + width + shown_left + shown_width) // 2 - origin[0],
        top + height // 2 - origin[1],
    )


def test_wheel_over_the_fields_steps_and_scrolls_nothing(open_window, display):
    # At 120 dpi the window's contents are larger than the window and can
    # scroll: over a field's text or arrows the wheel must neither step the
    # field nor scroll the window. Where a click lands shows whether it
    # scrolled: at the day field's place, the day field, or scrolled (one
    # notch scrolls all of the 50 px there are), the result below it. Down,
    # up, up, down: a field stepped at its least (1) still ends changed, and
    # a window scrolled ends scrolled.
    window = open_window(settings={"QT_FONT_DPI": "120", "QT_ENABLE_HIGHDPI_SCALING": "0"})
    display.keys("Return", "Tab")  # "pondelok" in the result; the focus in the month field
    accessible.wait_focus(window.node, window.control("month"))
    places = field_places(window)
    before = {field: accessible.text(window.control(field)) for field in ARROWS}
    display.mouse(window.x, *[(x, y, 5, 4, 4, 5) for x, y in places.values()], (*places["day"], 1))
    landed = wait_until(
        "the click to take the focus",
        lambda: next(
            (name for name in ("day", "result") if accessible.has_focus(window.control(name))), None
        ),
        seen=lambda: f"focused: {accessible.focused_names(window.node)}",
    )
    scrolled = "the click at the day field's place reached the result: the window scrolled"
    assert landed == "day", f"{scrolled} (the wheel at {places})"
    after = {field: accessible.text(window.control(field)) for field in ARROWS}
    assert after == before, "the wheel stepped a field"
    # The wheel beside the label does scroll: this test sees a scroll.
    display.mouse(window.x, (*beside_the_label(window), 5), (*places["day"], 1))
    accessible.wait_focus(window.node, window.control("result"))


def test_info_box_names_the_projects_version(open_window):
    # The version that the project's one line sets, read from the running
    # window, not what the program was told at build time.
    cmake = (Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()
    version = re.search(r"project\(\s*vikorel\s+VERSION\s+([\d.]+)", cmake, re.I).group(1)
    info = open_window().control("info")
    lines = wait_until("the info box's text", lambda: accessible.text(info).splitlines())
    assert lines[1].strip() == f"verzia: {version}"
