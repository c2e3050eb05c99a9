"""Real X events for the window under Xvfb: the keyboard layout, keys as a
fast typist presses them, the wheel and clicks (xdotool, setxkbmap), and
the clipboard (xclip). Each step has a bound; one that runs out fails the
test and names the step."""

import contextlib
import subprocess
import time

import pytest

from desktop import Compositor, require


def step(what, *command, seconds=10, environment=None):
    try:
        return subprocess.run(
            command, capture_output=True, text=True, timeout=seconds, env=environment, check=True
        ).stdout
    except subprocess.TimeoutExpired:
        pytest.fail(f"timed out after {seconds} s: {what} ({' '.join(command)})")
    except subprocess.CalledProcessError as failed:
        pytest.fail(f"{what} failed ({' '.join(command)}): {failed.stderr.strip()}")


class Display:
    """The X server of an environment ({"DISPLAY": ":N"})."""

    def __init__(self, environment, base):
        self.environment = {**base, **environment}

    def run(self, what, *command, seconds=10):
        return step(what, *command, seconds=seconds, environment=self.environment)

    def layout(self, name):
        self.run(f"the {name} keyboard layout", "setxkbmap", name)

    def window(self, title="^Vikorel$", focus=True):
        """The visible window of that name, once it shows, and focused."""
        found = self.run(
            f"a window named {title}",
            "xdotool",
            "search",
            "--sync",
            "--onlyvisible",
            "--name",
            title,
            seconds=20,
        )
        window = found.split()[0]
        if focus:
            self.focus(window)
        return window

    def focus(self, window):
        self.run("focusing the window", "xdotool", "windowfocus", "--sync", window, seconds=20)

    def keys(self, *words, delay=20):
        """type:TEXT types the text, any other word is an xdotool key; delay
        is the milliseconds from one key to the next."""
        pace = ("--delay", str(delay))
        for word in words:
            if word.startswith("type:"):
                self.run(f"typing {word[5:]}", "xdotool", "type", *pace, word[5:])
            else:
                self.run(f"pressing {word}", "xdotool", "key", *pace, word)

    def click(self, x, y):
        """A click of the first button at a point of the screen."""
        self.run(f"a click at {x},{y}", "xdotool", "mousemove", str(x), str(y), "click", "1")

    def mouse(self, window, *actions):
        """(x, y, buttons...) in the window: moves there and clicks each."""
        for x, y, *buttons in actions:
            clicks = [word for button in buttons for word in ("click", str(button))]
            self.run(
                f"the mouse at {x},{y}: {buttons}",
                "xdotool",
                "mousemove",
                "--window",
                window,
                str(x),
                str(y),
                *clicks,
            )

    def copy_focused_text(self, seconds=20):
        """The focused control's text, copied with Ctrl+A Ctrl+C through the
        clipboard: once the program has answered, every key sent before has
        been handled. The marker's xclip stays until the copy replaces it."""
        marker = f"not copied {time.monotonic_ns()}"
        subprocess.run(
            ["xclip", "-selection", "clipboard"],
            input=marker,
            text=True,
            timeout=10,
            env=self.environment,
            stdout=subprocess.DEVNULL,
            check=True,
        )
        self.keys("ctrl+a", "ctrl+c")
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            read = subprocess.run(
                ["xclip", "-o", "-selection", "clipboard"],
                capture_output=True,
                text=True,
                timeout=5,
                env=self.environment,
            )
            if read.returncode == 0 and read.stdout != marker:
                return read.stdout
            time.sleep(0.05)
        pytest.fail(f"the focused control's text never reached the clipboard in {seconds} s")


@contextlib.contextmanager
def xvfb(scratch, *tools):
    """A display of its own (Xvfb, no window manager) in the scratch folder,
    with the tools the test drives it with; stopped at the end."""
    require("Xvfb", *tools)
    server = Compositor("xvfb", 1, scratch / "xvfb")
    try:
        yield Display(server.environment, {"PATH": "/usr/bin:/bin"})
    finally:
        server.stop()
