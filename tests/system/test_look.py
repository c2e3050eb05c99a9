"""The window as a desktop draws it, measured on its pixels under Xvfb with
a real window manager (openbox; KWin on X11 where installed).

At 100 to 200 % (Qt's scale factor, and the X resources' Xft.dpi), in each
style and scheme, it opens showing its whole design (no scroll bars), and
each control's edge stands out at least as much as the same kind of stock
Qt control's in a layout, in the same style, scheme and scale; under a
high-contrast theme at least 3:1. Its button's accelerator looks as a
stock button's at rest, while Alt is held and once Alt is released.

The measuring is the look probe's (tests/look/LookProbe.cpp): it grabs a
window and prints "size W H", "shows-design yes|no" and, per control,
"edge NAME WEAKEST LEFT RIGHT TOP BOTTOM" (contrast ratios). A failing
case's screenshot stays beside its stock reference in its case folder.
"""

import functools
import os
import re
import shutil
import subprocess
from dataclasses import dataclass
from pathlib import Path

import pytest

from desktop import BringUp, Program, case_folder, require, skip_or_fail, wait_until
import x11

# style, scheme and platform theme: what a user chooses
LOOKS = {
    "fusion": {"QT_STYLE_OVERRIDE": "Fusion"},
    "breeze-light": {"QT_QPA_PLATFORMTHEME": "kde", "scheme": "BreezeLight"},
    "breeze-dark": {"QT_QPA_PLATFORMTHEME": "kde", "scheme": "BreezeDark"},
    "adwaita": {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "Adwaita"},
}
HIGH_CONTRAST = {
    "high-contrast": {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "HighContrast"},
    "high-contrast-inverse": {"QT_QPA_PLATFORMTHEME": "gtk3", "GTK_THEME": "HighContrastInverse"},
}
# Qt's own scale factor, or the desktop's font resolution (Xft.dpi).
SCALES = {
    "100%": {"QT_SCALE_FACTOR": "1"},
    "125%": {"QT_SCALE_FACTOR": "1.25"},
    "150%": {"QT_SCALE_FACTOR": "1.5"},
    "175%": {"QT_SCALE_FACTOR": "1.75"},
    "200%": {"QT_SCALE_FACTOR": "2"},
    "120dpi": {"dpi": 120},
    "144dpi": {"dpi": 144},
    "168dpi": {"dpi": 168},
    "192dpi": {"dpi": 192},
}
HIGH_CONTRAST_SCALES = ("100%", "150%", "200%")
WINDOW_MANAGERS = ("openbox", "kwin")
# The stock control each of the window's is held to.
STOCK_KIND = {
    "SpinEdit1": "SpinBox",
    "SpinEdit2": "SpinBox",
    "SpinEdit3": "SpinBox",
    "Edit1": "LineEdit",
    "Button1": "PushButton",
    "Memo1": "PlainTextEdit",
}
# A twentieth less than the stock control's: the two are drawn at other
# places, and a line's antialiasing differs a little with it.
STOCK_MARGIN = 0.95
HIGH_CONTRAST_RATIO = 3.0
ALT_STATES = ("rest", "held", "released")
ALT_WORDS = {"rest": "at rest", "held": "with Alt held", "released": "once Alt is released"}


@dataclass(frozen=True)
class Case:
    look: str
    scale: str

    @property
    def settings(self):
        return {**LOOKS.get(self.look, HIGH_CONTRAST.get(self.look)), **SCALES[self.scale]}

    @property
    def factor(self):
        scale = SCALES[self.scale]
        return scale["dpi"] / 96 if "dpi" in scale else float(scale["QT_SCALE_FACTOR"])

    @property
    def name(self):
        return f"{self.look}-{self.scale}"


def cases(looks, scales):
    return [Case(look, scale) for look in looks for scale in scales]


@dataclass
class Measure:
    size: str
    shows_design: bool
    edges: dict  # control name: its weakest side's contrast ratio

    @classmethod
    def parse(cls, output):
        size, shows, edges = "?", False, {}
        for words in (line.split() for line in output.splitlines()):
            if words[:1] == ["size"]:
                size = f"{words[1]}x{words[2]}"
            elif words[:1] == ["shows-design"]:
                shows = words[1] == "yes"
            elif words[:1] == ["edge"]:
                edges[words[1]] = min(float(words[2]), edges.get(words[1], float("inf")))
        return cls(size, shows, edges)


class Desktop:
    """The display with its window manager, and what a case sets on it: the
    X resources (Xft.dpi), and a settings folder with KDE's colours."""

    def __init__(self, display, wm, probe, program, scratch):
        self.display, self.wm, self.probe, self.program = display, wm, probe, program
        self.scratch = scratch
        self.stock = {}  # by case: the stock controls' edges, measured once

    def environment(self, case, folder):
        """The case's environment, its settings in folder/config."""
        config = folder / "config"
        config.mkdir(parents=True, exist_ok=True)
        write_kde_settings(config, case.settings.get("scheme"))
        self.display.run("removing the X resources", "xrdb", "-remove")
        dpi = case.settings.get("dpi")
        if dpi:
            subprocess.run(
                ["xrdb", "-merge"],
                input=f"Xft.dpi: {dpi}\n",
                text=True,
                env=self.display.environment,
                timeout=10,
                check=True,
            )
        chosen = {k: str(v) for k, v in case.settings.items() if k.isupper()}
        return {"XDG_CONFIG_HOME": str(config), "HOME": str(folder), **chosen}

    def probe_run(self, what, environment, *arguments, seconds=30):
        """The probe's output, or a failure with the end of what it said."""
        try:
            run = subprocess.run(
                [self.probe, *arguments],
                capture_output=True,
                text=True,
                timeout=seconds,
                env={**os.environ, **self.display.environment, **environment},
            )
        except subprocess.TimeoutExpired:
            return None, f"{what}: timed out after {seconds} s"
        if run.returncode != 0 or not run.stdout:
            return None, f"{what}: status {run.returncode}: {run.stderr.strip()[-300:]}"
        return run.stdout, ""

    def stock_edges(self, case, environment):
        if case not in self.stock:
            shot = self.scratch / "stock" / f"{case.name}.png"
            shot.parent.mkdir(parents=True, exist_ok=True)
            output, why = self.probe_run(
                f"the stock window ({case.name})", environment, "stock", str(shot)
            )
            if output is None:
                pytest.fail(f"the stock controls under {case.name} could not be measured: {why}")
            self.stock[case] = Measure.parse(output).edges
        return self.stock[case]


def write_kde_settings(config, scheme):
    """KDE's colours come from kdeglobals, into which Plasma writes the
    chosen scheme's colour groups. Breeze's animations off: a screenshot
    then shows where a control ends up, not a moment of a fade."""
    scheme_file = Path("/usr/share/color-schemes") / f"{scheme}.colors"
    colours = scheme_file.read_text() if scheme and scheme_file.exists() else ""
    (config / "kdeglobals").write_text(colours + "\n[KDE]\nAnimationDurationFactor=0\n")
    (config / "breezerc").write_text("[Style]\nAnimationsEnabled=false\n")


@functools.cache
def qt_plugins(program):
    """Qt's plugin folder of the Qt the program is linked with (asked once)."""
    libraries = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    core = re.search(r"libQt6Core\S* => (\S+)", libraries)
    return Path(core.group(1)).parent / "qt6" / "plugins" if core else Path("/nonexistent")


def require_look(program, qt_version, look):
    """Skips a look whose style or platform theme is not installed."""
    plugins = qt_plugins(program)

    def has(pattern):
        return any(plugins.glob(pattern))

    if look.startswith("breeze") and not (
        has("styles/breeze6*.so") and has("platformthemes/KDEPlasmaPlatformTheme6*.so")
    ):
        pytest.skip("Breeze for Qt 6 and KDE's platform theme are not installed")
    if look in ("adwaita", *HIGH_CONTRAST) and not has("platformthemes/libqgtk3.so"):
        pytest.skip("Qt's GTK platform theme is not installed")
    if look in HIGH_CONTRAST and tuple(map(int, qt_version.split(".")[:2])) < (6, 8):
        pytest.skip(
            f"Qt {qt_version} reads no GTK colours (from 6.8 on): these themes look as Adwaita"
        )


@pytest.fixture(scope="module", autouse=True)
def no_chosen_look():
    """Only what a case chooses: nothing of the session's style or scale."""
    with pytest.MonkeyPatch.context() as settings:
        for name in (
            "QT_STYLE_OVERRIDE",
            "QT_QPA_PLATFORMTHEME",
            "QT_SCALE_FACTOR",
            "QT_SCREEN_SCALE_FACTORS",
            "GTK_THEME",
        ):
            settings.delenv(name, raising=False)
        yield


@pytest.fixture(scope="module")
def display(scratch):
    with x11.xvfb(scratch, "xdotool", "xprop", "xrdb") as server:
        yield server


@pytest.fixture(scope="module", params=WINDOW_MANAGERS)
def desktop(request, display, program, scratch):
    """The display under one window manager, for every case of it."""
    wm = request.param
    if wm == "kwin" and shutil.which("kwin_x11") is None:
        pytest.skip("KWin for X11 (kwin_x11) is not installed")
    if wm == "openbox":
        require("openbox")
    probe = request.config.getoption("--probe")
    if not probe:
        skip_or_fail("no look probe given (--probe)")
    manager = BringUp(
        wm,
        "window-manager.sh",
        wm,
        folder=scratch / wm,
        log="window-manager.log",
        settings=display.environment,
    )
    # The pointer off every window: a control under it would show its hover look.
    display.run("moving the pointer away", "xdotool", "mousemove", "1679", "1049")
    yield Desktop(display, wm, probe, program, scratch)
    manager.stop()


@pytest.fixture
def folder(scratch, request):
    return case_folder(scratch, request)


def framed(display, window):
    """Once the window manager has framed a window, it has placed and sized it."""
    frame = subprocess.run(
        ["xprop", "-id", window, "_NET_FRAME_EXTENTS"],
        capture_output=True,
        text=True,
        timeout=5,
        env=display.environment,
    )
    return "=" in frame.stdout


def open_window(desktop, environment, folder, title, command=None):
    """The program (or the probe's stock button) with its window framed."""
    started = Program(
        command or desktop.program,
        {**desktop.display.environment, **environment},
        folder,
        name=title,
    )
    window = desktop.display.window(f"^{title}$")
    wait_until(f"the window manager to frame {title}", lambda: framed(desktop.display, window))
    return started, window


def measure(desktop, environment, window, case, shot):
    """The window's measures: a window the server cannot show yet (being
    reparented) cannot be grabbed, and is grabbed again until it can."""
    said = {}

    def grabbed():
        output, said["why"] = desktop.probe_run(
            f"measuring window {window}",
            environment,
            "window",
            window,
            f"{case.factor:g}",
            str(shot),
        )
        return output

    return Measure.parse(wait_until("the window's measures", grabbed, seen=lambda: said["why"]))


def judge(measured, stock, contrast):
    problems = []
    if not measured.shows_design:
        problems.append(f"opens at {measured.size}, smaller than its design: scroll bars")
    for name, ratio in measured.edges.items():
        kind = STOCK_KIND.get(name)
        if kind is None:
            problems.append(f"{name} has no stock kind to be held to")
            continue
        if contrast == "high":
            want, strong_enough = HIGH_CONTRAST_RATIO, ratio >= HIGH_CONTRAST_RATIO
        else:
            want = stock[kind]
            strong_enough = ratio >= want * STOCK_MARGIN
        if not strong_enough:
            problems.append(f"{name}'s edge {ratio:.2f}:1, wanted {want:.2f}:1")
    missing = sorted(set(STOCK_KIND) - set(measured.edges))
    if missing:
        problems.append(f"not measured: {', '.join(missing)}")
    return problems


def check_look(desktop, program, qt_version, case, folder, contrast):
    require_look(program, qt_version, case.look)
    environment = desktop.environment(case, folder)
    stock = desktop.stock_edges(case, environment)
    started, window = open_window(desktop, environment, folder, "Vikorel")
    shot = folder / f"{desktop.wm}-{case.name}.png"
    try:
        measured = measure(desktop, environment, window, case, shot)
    finally:
        started.stop()
    problems = judge(measured, stock, contrast)
    weakest = min(measured.edges.values(), default=0)
    assert not problems, (
        f"[{desktop.wm}, {case.name}]: {measured.size}, weakest edge {weakest:.2f}:1; "
        + "; ".join(problems)
        + f"; screenshot: {shot}, stock: {desktop.scratch / 'stock' / (case.name + '.png')}"
    )


@pytest.mark.parametrize("case", cases(LOOKS, SCALES), ids=lambda case: case.name)
def test_edges_as_strong_as_stock_controls(desktop, program, qt_version, case, folder):
    check_look(desktop, program, qt_version, case, folder, "normal")


@pytest.mark.parametrize(
    "case", cases(HIGH_CONTRAST, HIGH_CONTRAST_SCALES), ids=lambda case: case.name
)
def test_high_contrast_edges_at_least_3_to_1(desktop, program, qt_version, case, folder):
    check_look(desktop, program, qt_version, case, folder, "high")


def differing_pixels(desktop, environment, first, second, control, factor):
    output, _ = desktop.probe_run(
        f"comparing {control}",
        environment,
        "compare",
        str(first),
        str(second),
        control,
        f"{factor:g}",
    )
    return int(output.split()[1]) if output else None


def grab_once_changed(desktop, environment, window, factor, shot, earlier, control):
    """Grabs the window into shot; true once the control differs from earlier."""
    output, _ = desktop.probe_run(
        f"grabbing {window}", environment, "window", window, f"{factor:g}", str(shot)
    )
    return (
        output and (differing_pixels(desktop, environment, shot, earlier, control, factor) or 0) > 0
    )


def grab_alt(desktop, environment, window, factor, prefix):
    """Grabs a window at rest, while Alt is held, and once Alt is released.
    With Alt down, P clicks the button, which fills the result field; once
    that shows, every repaint Alt asked for before it has been drawn too.
    After Alt is released, a 2 typed into the field with the focus (the
    day's place in both windows) shows once the release's repaint has been
    drawn."""
    display = desktop.display
    display.run("focusing the window", "xdotool", "windowfocus", "--sync", window, seconds=20)
    shots = {state: Path(f"{prefix}-{state}.png") for state in ALT_STATES}
    wait_until(
        "a grab of the window at rest",
        lambda: desktop.probe_run(
            "grabbing", environment, "window", window, f"{factor:g}", str(shots["rest"])
        )[0],
    )
    display.run("holding Alt", "xdotool", "keydown", "alt")
    try:
        display.keys("p")
        wait_until(
            "the result field filled by Alt+P",
            lambda: grab_once_changed(
                desktop, environment, window, factor, shots["held"], shots["rest"], "Edit1"
            ),
        )
    finally:
        display.run("releasing Alt", "xdotool", "keyup", "alt")
    display.keys("2")
    wait_until(
        "the 2 typed after Alt was released",
        lambda: grab_once_changed(
            desktop, environment, window, factor, shots["released"], shots["held"], "SpinEdit1"
        ),
    )
    return shots


@pytest.mark.parametrize("look", LOOKS)
def test_accelerator_looks_as_a_stock_buttons(desktop, program, qt_version, look, folder):
    """Breeze underlines the P only while Alt is held, Fusion always."""
    require_look(program, qt_version, look)
    case = Case(look, "150%")
    environment = desktop.environment(case, folder)
    shots = {}
    for title, command in (("Vikorel", None), ("Stock button", [desktop.probe, "button"])):
        started, window = open_window(desktop, environment, folder, title, command)
        try:
            prefix = folder / f"{'stock' if command else desktop.wm}-{case.name}-alt"
            shots[title] = grab_alt(desktop, environment, window, case.factor, prefix)
        finally:
            started.stop()
    problems = []
    for state in ALT_STATES:
        differing = differing_pixels(
            desktop,
            environment,
            shots["Vikorel"][state],
            shots["Stock button"][state],
            "Button1",
            case.factor,
        )
        if differing != 0:
            problems.append(
                f"the button {ALT_WORDS[state]} differs from a stock one in {differing} pixels"
            )
    assert not problems, f"[{desktop.wm}, {case.name}] accelerator: " + "; ".join(problems)
