"""What the system tests drive: a compositor, the program under it, what
the program said over the Wayland protocol, and its window as the
accessibility tree shows it.

The bring-up itself is shell (tools/lib/compositor.sh); this module starts
it, waits for what it must bring and reads the outcome. Every wait has a
bound and, running out, says what it waited for and what it saw last.
"""

import os
import re
import selectors
import shutil
import subprocess
import time
from dataclasses import dataclass, field
from pathlib import Path

import pytest

SOURCE = Path(__file__).resolve().parents[2]
TOOLS = SOURCE / "tools" / "lib"


def design(name):
    """One of the design's places, sizes or rectangles (TDesign::NAME), in
    its logical pixels, read from the one header that holds the design's
    geometry (ui/Design.h): (x, y), (width, height) or (x, y, width, height)."""
    header = (SOURCE / "ui" / "Design.h").read_text()
    found = re.search(rf"\b{name}\{{([\d, ]+)\}}", header)
    assert found, f"ui/Design.h has no {name}"
    return tuple(int(number) for number in found[1].split(","))


def design_size():
    """The window's client size in the design's logical pixels."""
    return design("ClientSize")


def case_folder(root, request):
    """A folder of the case's own below root, named after the case."""
    folder = root / re.sub(r"[^\w.%-]", "_", request.node.name)
    folder.mkdir(parents=True, exist_ok=True)
    return folder


def wait_until(what, probe, seconds=20, seen=lambda: ""):
    """Calls probe until it returns something true, for at most seconds, and
    returns that. Running out fails the test with what it waited for and
    what seen() says of the last state."""
    until = time.monotonic() + seconds
    while True:
        found = probe()
        if found:
            return found
        if time.monotonic() > until:
            pytest.fail(f"gave up after {seconds} s waiting for {what}; last seen: {seen()}")
        time.sleep(0.05)


def tail(path, lines=15):
    try:
        return "".join(Path(path).read_text(errors="replace").splitlines(True)[-lines:])
    except OSError:
        return f"({path} was not written)"


# What passed only on a second try, with what failed the first time; the
# run's summary prints each as a line "FLAKY: ...".
FLAKY = []


# The hooks each folder's conftest.py takes: what CTest and the run's
# summary read from a run.
def pytest_terminal_summary(terminalreporter):
    """A retry is said: what passed only on a later try, and why."""
    for line in FLAKY:
        terminalreporter.write_line(f"FLAKY: {line}")


def pytest_sessionfinish(session, exitstatus):
    """A run whose every case skipped is a skipped test to CTest (77)."""
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    stats = reporter.stats if reporter else {}
    if exitstatus == 0 and stats.get("skipped") and not stats.get("passed"):
        session.exitstatus = 77


def skip_or_fail(reason):
    """Skips where something the test needs is not there; under CI=true,
    where make test has installed everything, fails instead."""
    if os.environ.get("CI") == "true":
        pytest.fail(f"{reason} (CI=true: what is missing fails)")
    pytest.skip(reason)


def require(*tools):
    """Skips the calling test where a tool is not installed (fails under CI)."""
    missing = [tool for tool in tools if shutil.which(tool) is None]
    if missing:
        skip_or_fail(f"not installed: {', '.join(missing)}")


class BringUp:
    """One of tools/lib's bring-up scripts, running until stop(): it prints
    KEY=VALUE lines, then "ready", and says on its standard error (kept in
    FOLDER/bring-up.log) what went wrong. Exit 77 with a "SKIP: ..." line
    means it cannot run here; a line FLAKY=... that it started only on a
    second try."""

    def __init__(self, what, script, *arguments, folder, log, settings=None, seconds=60):
        self.what, self.folder, self.extra_log = what, Path(folder), log
        self.folder.mkdir(parents=True, exist_ok=True)
        with open(self.folder / "bring-up.log", "w") as said:
            self.process = subprocess.Popen(
                ["bash", str(TOOLS / script), *arguments, str(self.folder)],
                stdout=subprocess.PIPE,
                stderr=said,
                env={**os.environ, **(settings or {})},
            )
        self.environment = self._read_until_ready(seconds)

    def _read_until_ready(self, seconds):
        """Its KEY=VALUE lines up to "ready", read straight from the pipe:
        a buffered reader would hold lines that select() then waits for."""
        received, until = b"", time.monotonic() + seconds
        with selectors.DefaultSelector() as selector:
            selector.register(self.process.stdout, selectors.EVENT_READ)
            while b"ready\n" not in received and selector.select(
                timeout=max(0, until - time.monotonic())
            ):
                chunk = os.read(self.process.stdout.fileno(), 4096)
                if not chunk:
                    break
                received += chunk
        if b"ready\n" in received:
            lines = received.decode().split("ready\n")[0].splitlines()
            said = dict(line.partition("=")[::2] for line in lines)
            if "FLAKY" in said:
                FLAKY.append(said.pop("FLAKY"))
            return said
        self.stop()
        said = received.decode(errors="replace")
        if self.process.returncode == 77 and "SKIP: " in said:
            skip_or_fail(said.split("SKIP: ", 1)[1].strip())
        pytest.fail(f"{self.what} did not start:\n{said}{self.log()}")

    def log(self):
        """What the bring-up said, then the end of its program's log."""
        return tail(self.folder / "bring-up.log") + tail(self.folder / self.extra_log)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.process.stdout.close()


class Compositor(BringUp):
    """A compositor of tools/lib/compositor.sh, or Xvfb, at a scale."""

    def __init__(self, kind, scale, folder):
        self.kind, self.scale = kind, scale
        super().__init__(
            f"{kind} at {scale:g}",
            "compositor.sh",
            kind,
            f"{scale:g}",
            folder=folder,
            log="compositor.log",
        )


# A line of WAYLAND_DEBUG=client: "[12.345] {Default Queue}  -> wl_surface#3.attach(...)".
# libwayland 1.23 names objects interface#id, earlier ones interface@id.
MESSAGE = re.compile(r"^\[[ \d.]+\]\s*(?:\{[^}]*\}\s*)?(->)?\s*(\w+)[#@](\d+)\.(\w+)\((.*)\)\s*$")
ARGUMENT = re.compile(r'"((?:[^"\\]|\\.)*)"|new id [\w\[\]]+[#@](\d+)|\w+[#@](\d+)|(-?[\d.]+)|nil')


@dataclass
class Message:
    sent: bool  # a request of the client's, not an event of the compositor's
    interface: str
    object: int
    name: str
    arguments: list = field(default_factory=list)


def parse_arguments(text):
    values = []
    for match in ARGUMENT.finditer(text):
        string, new_id, object_id, number = match.groups()
        if string is not None:
            values.append(string)
        elif new_id or object_id:
            values.append(int(new_id or object_id))
        elif number is not None:
            values.append(float(number) if "." in number else int(number))
        else:
            values.append(None)
    return values


def protocol_messages(log_text):
    messages = []
    for line in log_text.splitlines():
        match = MESSAGE.match(line)
        if match:
            sent, interface, number, name, arguments = match.groups()
            messages.append(
                Message(bool(sent), interface, int(number), name, parse_arguments(arguments))
            )
    return messages


@dataclass
class Toplevel:
    """The window's surface as the protocol left it."""

    surface: int = None
    mapped: bool = False
    app_id: str = None
    title: str = None
    buffer_size: tuple = None  # device pixels of the buffer last attached
    buffer_scale: int = 1  # wl_surface.set_buffer_scale
    destination: tuple = None  # wp_viewport.set_destination: its logical size
    preferred_scale: int = None  # wp_fractional_scale_v1, in 120ths
    fractional_scale_offered: bool = False

    @property
    def logical_size(self):
        if self.destination:
            return self.destination
        if self.buffer_size:
            return (
                self.buffer_size[0] / self.buffer_scale,
                self.buffer_size[1] / self.buffer_scale,
            )
        return None


def toplevel_state(messages):
    """Follows the toplevel's own surface through the log: which buffer,
    viewport and fractional scale belong to it (Qt may ask for the last two
    before it makes the surface a toplevel), and what was last set on them."""
    state, buffers = Toplevel(), {}
    viewports, fractions, last = {}, {}, {}  # by surface; last: by object
    attached, buffer_scales, mapped = {}, {}, set()
    acked = False
    for message in messages:
        interface, name, arguments = message.interface, message.name, message.arguments
        if interface == "wl_registry" and name == "global":
            state.fractional_scale_offered |= arguments[1] == "wp_fractional_scale_manager_v1"
        elif interface == "xdg_wm_base" and name == "get_xdg_surface":
            state.surface = arguments[1]
        elif interface == "wl_shm_pool" and name == "create_buffer":
            buffers[arguments[0]] = (arguments[2], arguments[3])
        elif interface == "wp_viewporter" and name == "get_viewport":
            viewports[arguments[1]] = arguments[0]
        elif interface == "wp_fractional_scale_manager_v1" and name == "get_fractional_scale":
            fractions[arguments[1]] = arguments[0]
        elif (interface, name) in (
            ("wp_viewport", "set_destination"),
            ("wp_fractional_scale_v1", "preferred_scale"),
        ):
            last[message.object] = arguments
        elif interface == "xdg_toplevel" and name == "set_app_id":
            state.app_id = arguments[0]
        elif interface == "xdg_toplevel" and name == "set_title":
            state.title = arguments[0]
        elif interface == "xdg_surface" and name == "ack_configure":
            acked = True
        elif (
            interface == "wl_surface" and name == "attach" and arguments and arguments[0] in buffers
        ):
            attached[message.object] = buffers[arguments[0]]
            if acked:
                mapped.add(message.object)
        elif interface == "wl_surface" and name == "set_buffer_scale":
            buffer_scales[message.object] = arguments[0]
    surface = state.surface
    state.mapped = surface in mapped
    state.buffer_size = attached.get(surface)
    state.buffer_scale = buffer_scales.get(surface, 1)
    destination = last.get(viewports.get(surface))
    state.destination = tuple(destination) if destination and destination[0] > 0 else None
    preferred = last.get(fractions.get(surface))
    state.preferred_scale = preferred[0] if preferred else None
    return state


class Program:
    """The program under a compositor (its protocol logged, WAYLAND_DEBUG) or
    an X server, its window in the accessibility tree."""

    def __init__(self, path, environment, folder, name="program", settings=None):
        self.log_path = Path(folder) / f"{name}.log"
        self._log = open(self.log_path, "w")
        platform = (
            {"QT_QPA_PLATFORM": "wayland", "WAYLAND_DEBUG": "client"}
            if "WAYLAND_DISPLAY" in environment
            else {"QT_QPA_PLATFORM": "xcb"}
        )
        self.process = subprocess.Popen(
            path if isinstance(path, list) else [path],
            env={
                **os.environ,
                **environment,
                **platform,
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                **(settings or {}),
            },
            stdout=self._log,
            stderr=subprocess.STDOUT,
        )

    def toplevel(self):
        return toplevel_state(protocol_messages(self.log_path.read_text(errors="replace")))

    def output(self, lines=10):
        """What it printed but for the protocol: Qt's warnings, a crash."""
        text = self.log_path.read_text(errors="replace").splitlines()
        return "\n".join([line for line in text if not MESSAGE.match(line)][-lines:])

    def wait_mapped(self):
        def mapped():
            status = self.process.poll()
            if status is not None:
                pytest.fail(
                    f"ended with status {status} before its window showed:\n{self.output()}"
                )
            return self.toplevel().mapped

        return wait_until("the window to be mapped", mapped, seen=self.output)

    def wait_ended(self, seconds=10):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            if self.wait_ended() is None:
                self.process.kill()
                self.process.wait()
        self._log.close()
