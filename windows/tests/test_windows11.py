"""Windows 11's own style (winecfg /v win11, so Qt picks its windows11
style), light and dark, at 100 % and 150 %: the window's size, the style's
own background, and each text's contrast measured on the screenshots'
pixels (contrast.py). Screenshots: build/windows/screenshot-windows11-*.png."""

import subprocess

import pytest

import contrast
import desktop
import wine

# The window's own background, beside the label: Windows 11's style paints
# it #f3f3f3 in light mode and #1e1e1e in dark mode.
BACKDROPS = {"light": "#f3f3f3", "dark": "#1e1e1e"}
LEAST_RATIO = 4.5


def inside(control):
    """A control's rectangle of the design less its frame and a margin."""
    x, y, width, height = desktop.design(control)
    return (x + 4, y + 3, width - 8, height - 6)


def beside_the_label():
    """The window's own background right of the label's text, above the
    year field: from the month field's right edge to the year field's."""
    _, label_top = desktop.design("Label1")
    month_x, fields_top, month_width, _ = desktop.design("SpinEdit2")
    year_x, _, year_width, _ = desktop.design("SpinEdit3")
    left = month_x + month_width
    return (left, label_top - 4, year_x + year_width - left, fields_top - label_top - 10)


def set_dword(key, name, value):
    """A registry value set; tried up to three times, since the first Wine
    program after a new server now and then fails to reach it. A value that
    took more than one try passes, said as flaky."""
    for attempt in (1, 2, 3):
        status, _ = wine.wine(
            "reg", "add", key, "/v", name, "/t", "REG_DWORD", "/d", str(value), "/f", seconds=60
        )
        if status == 0:
            if attempt > 1:
                desktop.FLAKY.append(
                    f"reg add {name} succeeded at attempt {attempt} of 3; the ones before failed"
                )
            return
        print(f"reg add {name} failed (attempt {attempt} of 3)")
    pytest.fail(f"reg add {name} failed three times")


def choose_look(scheme, dpi):
    """The settings a Windows 11 user changes: the Settings app's dark mode
    and the scaling (LogPixels), read by a new Wine server, which stays for
    the session (the session ends it), its output nowhere ctest waits on."""
    subprocess.run(["wineserver", "-k"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "--wait"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    set_dword(
        r"HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize",
        "AppsUseLightTheme",
        1 if scheme == "light" else 0,
    )
    set_dword(r"HKCU\Control Panel\Desktop", "LogPixels", dpi)
    subprocess.run(["wineserver", "--wait"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    subprocess.run(
        ["wineserver", "--persistent=600"],
        stdin=subprocess.DEVNULL,
        stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL,
    )
    wine.wine("wineboot", seconds=120)


@pytest.fixture(scope="module", autouse=True)
def windows_11():
    wine.wine("winecfg", "/v", "win11", seconds=120)


def grab(display, window, shot):
    # Always 8-bit RGB, which contrast.py reads, whatever colours the window has.
    display.run(
        f"a screenshot ({shot.name})", "import", "-window", window, f"PNG24:{shot}", seconds=30
    )
    return shot


@pytest.mark.parametrize("dpi", [96, 144], ids=["100%", "150%"])
@pytest.mark.parametrize("scheme", ["light", "dark"])
def test_windows_11_look(session, display, started, scheme, dpi):
    scale = dpi / 96
    choose_look(scheme, dpi)
    program = started(session.download("exe"))
    geometry = display.run("the window's size", "xdotool", "getwindowgeometry", program.window)
    size = next(line.split()[-1] for line in geometry.splitlines() if "Geometry:" in line)
    assert size == "%dx%d" % tuple(
        int(v * scale + 0.5) for v in desktop.design_size()
    ), "the window's size"
    assert wine.weekday_typed(display) == "nedeľa"
    display.keys("shift+Tab")  # the caret out of the result field
    # Grabbed once the program has answered the copy, long after its first
    # paint: a grab right after the window maps may catch it unpainted.
    shot = session.out / f"screenshot-windows11-{scheme}-{dpi}dpi"
    weekday_shot = grab(display, program.window, shot.with_name(shot.name + "-weekday.png"))
    backdrop = contrast.measure(weekday_shot, scale, *beside_the_label())
    weekday = contrast.measure(weekday_shot, scale, *inside("Edit1"))
    info = contrast.measure(weekday_shot, scale, *inside("Memo1"))
    display.keys("shift+Tab", "shift+Tab", *wine.REJECTED_DATE)
    display.copy_focused_text()  # once the year field answers, Return has been handled
    rejection = contrast.measure(
        grab(display, program.window, shot.with_name(shot.name + "-rejection.png")),
        scale,
        *inside("Memo1"),
    )
    assert program.close() == 0
    assert backdrop.background == BACKDROPS[scheme], f"Windows 11's style: {backdrop}"
    assert weekday.ratio >= LEAST_RATIO, f"the weekday: {weekday}"
    if scheme == "light":
        assert info.ink == "#000000", f"the info text in the design's black: {info}"
        assert rejection.ink == "#ff0000", f"the rejection in the design's red: {rejection}"
    else:
        assert info.ratio >= LEAST_RATIO, f"the info text: {info}"
        assert rejection.ratio >= LEAST_RATIO, f"the rejection: {rejection}"
