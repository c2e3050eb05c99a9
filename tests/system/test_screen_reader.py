"""The program under a real screen reader: Orca reads it on Xvfb, its
speech heard by no one (tools/lib/screen-reader.sh), while xdotool presses
the keys a blind user would. What Orca speaks is read from its debug log.

The window opens once, and Orca must greet it with its focused field;
each scenario then starts with the focus in the day field. Nothing sleeps
to let something happen or not: a step waits for the lines it must bring.
A step begins once Orca has gone quiet after the one before (its log has
not grown for a second), so that a late line of one step (the info box's
last line, after its name) is not counted as the next one's. That an answer
was spoken only once, or a text not at all, is checked once the next
step's line has come, since Orca speaks in order.
"""

import re
import time
from dataclasses import dataclass
from pathlib import Path

import pyatspi
import pytest

import accessible
from desktop import BringUp, Program, require, wait_until
import x11

WEEKDAY = r"^(notification )?nedeľa\.?$"  # 15.3.2026
REJECTION = r"Nie je to priestupný rok, február má 28 dní\."
DAY_FIELD = (r"Zadaj deň\..*spin button", "the day field as a spin button")
MONTH_FIELD = (r"Zadaj mesiac\..*spin button", "the month field as a spin button")
# Dates are typed at a person's pace, 150 ms a key: typed at xdotool's own
# 12 ms, Qt 6.4's forwarding of keys to the accessibility registry stalls
# now and then for D-Bus's 25-second time-out, and an answer is lost.
PACE_MS = 150
# From the day field: 15.3.2026, the focus left in the year field.
MARCH_15 = ("ctrl+a", "type:15", "Tab", "type:3", "Tab", "type:2026")


@dataclass
class Step:
    name: str
    actions: tuple  # keys (x11.Display.keys's words), or click:day-up, click:day-down, click:button
    hears: tuple = ()  # (regex, what it is): each spoken within the step
    once: str = None  # a regex spoken exactly once in the step (checked by the next)
    unheard: str = None  # a regex no line of the step matches (checked by the next)


OPENS = Step(
    "the window opens",
    (),
    hears=(
        ("spin button", "the day field is a spin button"),
        (r"Zadaj deň\.", "the day field's hint"),
        ("Zadaj dátum", "the label of the date"),
        (r"(^|[^0-9])1 spin button|spin button 1\.?$|^1$", "the day's value 1"),
    ),
)


def answer(name, actions, pattern):
    return Step(name, actions, hears=((pattern, f'speaks "{pattern}"'),), once=pattern)


SCENARIOS = {
    "tab-between-fields": [
        Step("Tab to the month field", ("Tab",), hears=(MONTH_FIELD,)),
        Step("Shift+Tab back to the day field", ("shift+Tab",), hears=(DAY_FIELD,)),
    ],
    "arrow-keys-and-arrow-clicks": [
        Step(
            "1, then Up in the day field",
            ("ctrl+a", "type:1", "Up"),
            hears=(("^2$", "the new value"),),
        ),
        Step("Down in the day field", ("Down",), hears=(("^1$", "the new value"),)),
        Step("a click on the day's up arrow", ("click:day-up",), hears=(("^2$", "the new value"),)),
        Step(
            "a click on the day's down arrow",
            ("click:day-down",),
            hears=(("^1$", "the new value"),),
        ),
    ],
    "enter-in-the-year-field": [
        answer("15.3.2026 and Enter in the year field", (*MARCH_15, "Return"), WEEKDAY),
        answer("Enter again, the same answer", ("Return",), WEEKDAY),
        Step("Shift+Tab to the month field", ("shift+Tab",), hears=(MONTH_FIELD,)),
    ],
    "rejection": [
        answer(
            "30.2.2001 and Enter",
            ("ctrl+a", "type:30", "Tab", "type:2", "Tab", "type:2001", "Return"),
            REJECTION,
        ),
        answer("Alt+P in the year field", ("alt+p",), REJECTION),
        Step("Shift+Tab to the month field", ("shift+Tab",), hears=(MONTH_FIELD,)),
    ],
    "alt-p-in-the-result-field": [
        Step(
            "15.3.2026 and Tab to the result field",
            (*MARCH_15, "Tab"),
            hears=(("Deň v týždni", "the result field"),),
        ),
        answer("Alt+P in the result field", ("alt+p",), WEEKDAY),
        Step("Tab to the button", ("Tab",), hears=(("Počítaj", "the button"),)),
    ],
    "the-button": [
        Step(
            "15.3.2026 and Tab to the button",
            (*MARCH_15, "Tab", "Tab"),
            hears=(("Počítaj", "the button"),),
        ),
        answer("Space on the button", ("space",), WEEKDAY),
        answer("Enter on the button", ("Return",), WEEKDAY),
        answer("P on the button", ("p",), WEEKDAY),
        answer("a click on the button", ("click:button",), WEEKDAY),
        Step("Tab to the info box", ("Tab",), hears=(("Informácie a správy", "the info box"),)),
    ],
    "alt-p-in-the-info-box": [
        Step(
            "15.3.2026 and Tab to the info box",
            (*MARCH_15, "Tab", "Tab", "Tab"),
            hears=(
                ("Informácie a správy", "the info box"),
                ("vikorel@", "the info box's line at the caret, its last"),
            ),
        ),
        Step(
            "Alt+P in the info box",
            ("alt+p",),
            hears=((WEEKDAY, f'speaks "{WEEKDAY}"'),),
            once=WEEKDAY,
            unheard="verzia|vikorel@",
        ),
        Step("Tab back to the day field", ("Tab",), hears=(DAY_FIELD,)),
    ],
}


class ScreenReader:
    """Orca's utterances, from its debug log, each a line
    "SPEECH OUTPUT: 'text' {voice}"."""

    UTTERANCE = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*(\{.*)?\r?$")

    def __init__(self, log):
        self.log = Path(log)

    def spoken(self, since=0, until=None):
        lines = self.log.read_bytes().decode(errors="replace").splitlines()
        said = [m.group(1) for m in map(self.UTTERANCE.search, lines) if m]
        return said[since:until]

    def wait_quiet(self, seconds=1.0, bound=10):
        """Waits until the log has not grown for a second, for at most ten;
        then the step begins anyway (Orca may go on describing)."""
        still_since, size = time.monotonic(), self.log.stat().st_size
        until = still_since + bound
        while time.monotonic() - still_since < seconds and time.monotonic() < until:
            time.sleep(0.1)
            if self.log.stat().st_size != size:
                still_since, size = time.monotonic(), self.log.stat().st_size


@pytest.fixture(scope="module")
def display(scratch):
    with x11.xvfb(scratch, "xdotool") as server:
        yield server


@pytest.fixture(scope="module")
def screen_reader(display, scratch):
    """Orca running on the display; left quiet between scenarios."""
    require("orca", "speech-dispatcher", "spd-say", "script")
    orca = BringUp(
        "Orca",
        "screen-reader.sh",
        folder=scratch / "orca",
        log="speech.log",
        settings=display.environment,
    )
    yield ScreenReader(orca.environment["SPEECH_LOG"])
    orca.stop()


@dataclass
class Window:
    node: object  # its node in the accessibility tree
    opened_at: int  # how many lines Orca had spoken before it opened


@pytest.fixture(scope="module")
def window(program, display, screen_reader, scratch):
    """The program's window, opened once, as a user opens it once: Orca 48
    now and then greets a window that opens shortly after another closed
    with its name alone, its focused field unsaid. Each scenario then
    starts from the day field (at_the_day_field)."""
    folder = scratch / "program"
    folder.mkdir(parents=True, exist_ok=True)
    display.run("moving the pointer away", "xdotool", "mousemove", "1679", "1049")
    opened_at = len(screen_reader.spoken())
    started = Program(program, display.environment, folder)
    display.window()
    yield Window(accessible.window(started.process.pid), opened_at)
    started.stop()
    (folder / "spoken.txt").write_text("\n".join(screen_reader.spoken()) + "\n")


@pytest.fixture
def at_the_day_field(window, screen_reader):
    """The focus in the day field, whatever the scenario before left, and
    Orca quiet; the number of lines spoken so far."""
    day = accessible.find(window.node, pyatspi.ROLE_SPIN_BUTTON, "Zadaj deň.")
    if not accessible.has_focus(day):
        day.queryComponent().grabFocus()
        accessible.wait_focus(window.node, day)
    screen_reader.wait_quiet()
    return len(screen_reader.spoken())


def click_target(node, action):
    """The point of a click: the day field's arrows, or the button's middle,
    from the controls' extents."""
    if action == "click:button":
        x, y, width, height = accessible.extents(
            accessible.find(node, pyatspi.ROLE_PUSH_BUTTON, "Počítaj")
        )
        return x + width // 2, y + height // 2
    x, y, width, height = accessible.extents(
        accessible.find(node, pyatspi.ROLE_SPIN_BUTTON, "Zadaj deň.")
    )
    arrow_y = y + height // 4 if action == "click:day-up" else y + 3 * height // 4
    return x + width * 4 // 5, arrow_y


def heard(screen_reader, since, pattern):
    return any(re.search(pattern, line) for line in screen_reader.spoken(since))


def check_after(screen_reader, step, start, end):
    """What a step spoke, judged once the next step's line has come."""
    lines = screen_reader.spoken(start, end)
    if step.once:
        count = sum(1 for line in lines if re.search(step.once, line))
        assert count == 1, f"{step.name}: spoken {count} times; heard: {' | '.join(lines)}"
    if step.unheard:
        unwanted = [line for line in lines if re.search(step.unheard, line)]
        assert not unwanted, f"{step.name}: spoke what it should not: {' | '.join(unwanted)}"


def hear_all(screen_reader, step, begun):
    for pattern, what in step.hears:
        wait_until(
            f'"{step.name}": {what} (/{pattern}/)',
            lambda: heard(screen_reader, begun, pattern),
            seen=lambda: " | ".join(screen_reader.spoken(begun)) or "(nothing)",
        )


def test_the_window_opens_at_the_day_field(window, screen_reader):
    hear_all(screen_reader, OPENS, window.opened_at)


@pytest.mark.parametrize("steps", SCENARIOS.values(), ids=SCENARIOS.keys())
def test_what_orca_speaks(window, at_the_day_field, display, screen_reader, steps):
    previous = None
    for step in steps:
        screen_reader.wait_quiet()
        begun = len(screen_reader.spoken())
        for action in step.actions:
            if action.startswith("click:"):
                display.click(*click_target(window.node, action))
            else:
                display.keys(action, delay=PACE_MS)
        hear_all(screen_reader, step, begun)
        if previous:
            check_after(screen_reader, *previous, begun)
        previous = (step, begun)
    assert previous[0].once is None, "a scenario ends in a step that proves the one before it"
