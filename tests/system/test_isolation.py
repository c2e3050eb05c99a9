"""A desktop test's X server is its own: one started inside a test's
namespaces (isolate, tools/lib/checks.sh) cannot be reached from outside
them, and the test cannot reach a display started outside, whichever display
numbers the two get. This module is isolated itself (its session), and
plays the rest of the machine for a second display isolated inside it
(tools/lib/isolated-display.sh)."""

import os
import subprocess

import pytest

import x11
from desktop import BringUp, skip_or_fail

# Each side's screen has a size of its own: a display of the same number
# elsewhere (another run's, a desktop's) shows another size.
INSIDE_SIZE = "336x248"
X_SOCKETS = "/tmp/.X11-unix"


def sockets():
    """The socket files of this side's displays, by inode: an X server
    starting inside without a folder of its own would replace or add one."""
    return sorted((entry.name, entry.inode()) for entry in os.scandir(X_SOCKETS))


def size_of(display):
    """The display's screen as WxH, or None where it cannot be reached."""
    try:
        answer = subprocess.run(
            ["xdotool", "getdisplaygeometry"],
            capture_output=True,
            text=True,
            timeout=10,
            env={"PATH": "/usr/bin:/bin", "DISPLAY": display},
        )
    except subprocess.TimeoutExpired:
        return None
    return answer.stdout.strip().replace(" ", "x") if answer.returncode == 0 else None


@pytest.fixture
def outside(scratch):
    with x11.xvfb(scratch, "xdotool") as display:
        yield display.environment["DISPLAY"]


@pytest.fixture
def inside(outside, scratch):
    """The second display, isolated inside; it ends once told it was tried."""
    folder = scratch / "inside"
    before = sockets()
    display = BringUp(
        "the isolated display",
        "isolated-display.sh",
        INSIDE_SIZE,
        folder=folder,
        log="bring-up.log",
        settings={"DISPLAY": outside},
    )
    yield display.environment, before
    (folder / "done").touch()
    try:
        status = display.process.wait(timeout=20)
    finally:
        display.stop()
    assert status == 0, f"the isolated side ended with status {status}:\n{display.log()}"


def test_neither_side_reaches_the_others_display(outside, inside):
    said, sockets_before = inside
    if said["ISOLATED"] != "namespace":
        skip_or_fail(
            f"no namespace can be made here ({said['ISOLATED']}): displays cannot be kept apart"
        )
    outside_size = size_of(outside)
    assert outside_size and outside_size != INSIDE_SIZE, "the display outside answers this side"
    assert sockets() == sockets_before, "the X socket files outside are as they were"
    assert (
        said["OUTSIDE_ANSWERED"] != outside_size
    ), f"from inside, the display outside ({outside}) answered: it is within reach"
    answered = size_of(said["DISPLAY"])
    assert (
        answered != INSIDE_SIZE
    ), f"from outside, the display inside ({said['DISPLAY']}) answered: it is within reach"
