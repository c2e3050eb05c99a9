"""The window under the Wayland compositors of Debian's desktops, at the
scales laptops run them at: KWin (Plasma), GNOME Shell (mutter) and weston.

Under each, at each scale, the window opens at its design's size in logical
pixels with no scroll bar, draws its buffer at the output's own pixels (no
blurry upscaling of a smaller one), names itself by its menu entry, shows
the weekday of a date typed into it, closes when the compositor asks it
to, as the window's close button does, and ends on SIGTERM without a
protocol error, the compositor running on.
"""

import re
from dataclasses import dataclass
from pathlib import Path

import pyatspi
import pytest

import accessible
from desktop import Compositor, Program, require, wait_until

FRACTIONAL = (1, 1.25, 1.5, 1.75, 2)
# weston offers whole scales only, and no request to close a window from
# outside; KWin takes a script over D-Bus, GNOME Shell an extension's call.
CASES = (
    [("kwin", scale) for scale in FRACTIONAL]
    + [("gnome", scale) for scale in FRACTIONAL]
    + [("weston", scale) for scale in (1, 2)]
)
COMMANDS = {
    "kwin": ["kwin_wayland"],
    "gnome": ["gnome-shell", "gdctl", "dbus-daemon"],
    "weston": ["weston"],
}
DATES = [
    # day, month, year, what the window shows
    ("29", "2", "2024", "štvrtok"),
    ("1", "1", "1900", "pondelok"),
]


def case_id(case):
    kind, scale = case
    return f"{kind}-{round(scale * 100)}%"


@dataclass
class Window:
    program: Program
    node: object  # its top level in the accessibility tree
    compositor: Compositor


@pytest.fixture(scope="module", params=CASES, ids=case_id)
def compositor(request, scratch):
    kind, scale = request.param
    require(*COMMANDS[kind])
    # No "%" in the folder: D-Bus addresses take it as an escape.
    compositor = Compositor(kind, scale, scratch / f"{kind}-{round(scale * 100)}")
    yield compositor
    compositor.stop()


def open_window(program, compositor, name):
    started = Program(program, compositor.environment, compositor.folder, name)
    started.wait_mapped()
    return Window(started, accessible.window(started.process.pid), compositor)


@pytest.fixture(scope="module")
def window(program, compositor):
    opened = open_window(program, compositor, "window")
    yield opened
    opened.program.stop()


def scroll_bars_showing(window):
    return [
        node
        for node in accessible.descendants(window.node)
        if node.getRole() == pyatspi.ROLE_SCROLL_BAR and accessible.showing(node)
    ]


def test_opens_at_its_design_size_without_scroll_bars(window, design_size):
    wait_until(
        f"the window at its design's {design_size[0]}x{design_size[1]}",
        lambda: accessible.size(window.node) == design_size,
        seen=lambda: f"{accessible.size(window.node)} (logical pixels)",
    )
    shown = scroll_bars_showing(window)
    assert not shown, f"{len(shown)} scroll bar(s) show: the window is smaller than its controls"


def drawn(state):
    return f"a buffer of {state.buffer_size} device pixels for {state.logical_size} logical ones"


def test_draws_its_buffer_at_the_outputs_pixels(window):
    scale = window.compositor.scale

    def at_device_pixels():
        state = window.program.toplevel()
        logical, buffer = state.logical_size, state.buffer_size
        return (
            logical
            and buffer
            and all(abs(pixels - size * scale) < 1 for pixels, size in zip(buffer, logical))
        )

    wait_until(
        f"a buffer of the window's logical size times {scale:g}",
        at_device_pixels,
        seen=lambda: drawn(window.program.toplevel()),
    )
    if scale != int(scale):
        state = window.program.toplevel()
        assert state.fractional_scale_offered, "the compositor offers no fractional scale"
        assert state.preferred_scale == round(
            scale * 120
        ), "the window took another scale than the output's"


def test_names_itself_by_its_menu_entry(window, app_id):
    state = window.program.toplevel()
    assert (state.app_id, state.title) == (app_id, "Vikorel")


@pytest.mark.parametrize(
    "day, month, year, weekday", DATES, ids=[f"{y}-{m}-{d}" for d, m, y, _ in DATES]
)
def test_shows_the_weekday_of_a_typed_date(window, day, month, year, weekday):
    for name, value in (("Zadaj deň.", day), ("Zadaj mesiac.", month), ("Zadaj rok.", year)):
        accessible.type_text(accessible.find(window.node, pyatspi.ROLE_SPIN_BUTTON, name), value)
    accessible.press(accessible.find(window.node, pyatspi.ROLE_PUSH_BUTTON, "Počítaj"))
    result = accessible.find(window.node, pyatspi.ROLE_TEXT, "Deň v týždni")
    wait_until(
        f"{weekday!r} in the result",
        lambda: accessible.text(result) == weekday,
        seen=lambda: repr(accessible.text(result)),
    )


def ask_kwin_to_close(pid, folder):
    from gi.repository import Gio, GLib

    script = Path(folder) / "close.js"
    script.write_text(
        f"for (const w of workspace.windowList()) if (w.pid === {pid}) w.closeWindow();\n"
    )
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    for method, arguments in (
        ("loadScript", GLib.Variant("(ss)", (str(script), f"close-{pid}"))),
        ("start", None),
    ):
        bus.call_sync(
            "org.kde.KWin",
            "/Scripting",
            "org.kde.kwin.Scripting",
            method,
            arguments,
            None,
            Gio.DBusCallFlags.NONE,
            10000,
            None,
        )


def ask_gnome_to_close(pid, folder):
    from gi.repository import Gio, GLib

    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    asked = bus.call_sync(
        "org.gnome.Shell",
        "/org/example/vikorel/Windows",
        "org.example.vikorel.Windows",
        "CloseWindowsOf",
        GLib.Variant("(u)", (pid,)),
        GLib.VariantType("(u)"),
        Gio.DBusCallFlags.NONE,
        10000,
        None,
    ).unpack()[0]
    assert asked == 1, f"GNOME Shell found {asked} windows of process {pid}"


ASK_TO_CLOSE = {"kwin": ask_kwin_to_close, "gnome": ask_gnome_to_close}


def test_ends_on_sigterm_without_a_protocol_error(program, compositor):
    ending = open_window(program, compositor, "ending")
    try:
        ending.program.process.terminate()
        status = ending.program.wait_ended()
        assert status == -15, f"SIGTERM ended it with status {status}: {ending.program.output()}"
        errors = [
            line
            for line in ending.program.log_path.read_text(errors="replace").splitlines()
            if re.search(r"wl_display[#@]1\.error|protocol error|QFATAL|Segmentation", line)
        ]
        assert not errors, errors[0]
        assert (
            compositor.process.poll() is None
        ), f"{compositor.kind} ended with it:\n{compositor.log()}"
    finally:
        ending.program.stop()


@pytest.mark.parametrize(
    "compositor", [case for case in CASES if case[0] in ASK_TO_CLOSE], ids=case_id, indirect=True
)
def test_closes_when_the_compositor_asks(program, compositor):
    closing = open_window(program, compositor, "closing")
    try:
        ASK_TO_CLOSE[compositor.kind](closing.program.process.pid, compositor.folder)
        status = closing.program.wait_ended()
        assert status == 0, (
            "still open 10 s after the compositor asked it to close"
            if status is None
            else f"ended with status {status}: {closing.program.output()}"
        )
    finally:
        closing.program.stop()
