"""What the Windows tests share: the session that windows/tests/session.sh
made (one Xvfb display, one Wine prefix) and ctest's settings, Windows
programs started through Wine and their windows, the registry, and what an
installation leaves behind.

Every step has a bound; one that runs out fails the test and says which."""

import os
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from pathlib import Path

import pytest

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "tests" / "system"))
from desktop import wait_until  # noqa: E402
from x11 import Display  # noqa: E402

# The installer's and the uninstaller's exit statuses of their own, as
# docs/windows.md gives them to deployment scripts: a contract, held here as
# written there, not read from installer.nsi, which could renumber one onto
# NSIS's own 1 (cancelled) or 2 (stopped) unseen.
INSTALLER_EXITS = {
    "program-running": 10,  # a running Vikorel holds the files
    "earlier-kept": 11,  # the earlier installation could not be removed
    "not-written": 12,  # the program's files could not be written
    "later-installed": 13,  # a later version is installed
}
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Vikorel"
FOR_ALL = "HKLM\\" + UNINSTALL_KEY
FOR_ME = "HKCU\\" + UNINSTALL_KEY


@dataclass
class Session:
    """ctest's settings (PROJECT, OUT: build/windows, RELEASE: its
    downloads, VERSION) and the session's (WORK, WINEPREFIX, DISPLAY)."""

    project: Path
    out: Path
    release: Path
    version: str
    work: Path
    prefix: Path

    @classmethod
    def from_environment(cls):
        """As run.py, which refuses to run without them, found them."""
        folder = {
            name: Path(os.environ[name])
            for name in ("PROJECT", "OUT", "RELEASE", "WORK", "WINEPREFIX")
        }
        return cls(
            folder["PROJECT"],
            folder["OUT"],
            folder["RELEASE"],
            os.environ["VERSION"],
            folder["WORK"],
            folder["WINEPREFIX"],
        )

    @property
    def drive_c(self):
        return self.prefix / "drive_c"

    def download(self, kind):
        """setup, zip or exe: one of the release's downloads."""
        names = {
            "setup": f"vikorel-{self.version}-setup.exe",
            "zip": f"vikorel-{self.version}-windows.zip",
            "exe": "vikorel.exe",
        }
        return self.release / names[kind]

    def built(self, name):
        """A program the cross build made beside the tests (dialog_text.exe, ...)."""
        return self.out / "build" / name


def version_helper(session, function, *arguments):
    """One of tools/lib/version.sh's functions: a version's next or Windows form."""
    return subprocess.run(
        [
            "bash",
            "-c",
            f'source "{session.project}/tools/lib/version.sh"; {function} "$@"',
            "-",
            *arguments,
        ],
        capture_output=True,
        text=True,
        check=True,
    ).stdout.strip()


def wine(*arguments, seconds=120, environment=None):
    """Runs a Windows program through Wine to its end: its status, output.
    Its output goes through a file, not a pipe: the first program after a
    new Wine server starts Wine's services, which keep what it was given
    open long after it has ended."""
    with tempfile.TemporaryFile(dir=os.environ.get("WORK")) as output:
        try:
            run = subprocess.run(
                ["wine", *map(str, arguments)],
                stdin=subprocess.DEVNULL,
                stdout=output,
                stderr=subprocess.DEVNULL,
                timeout=seconds,
                env={**os.environ, **(environment or {})},
            )
        except subprocess.TimeoutExpired:
            pytest.fail(f"timed out after {seconds} s: wine {' '.join(map(str, arguments))}")
        output.seek(0)
        return run.returncode, output.read().decode(errors="replace").replace("\r", "")


def wine_path(session, windows_path):
    """The Unix path of a path on drive C: (C:\\Nastroje\\Vikorel)."""
    assert windows_path[:3].upper() == "C:\\", windows_path
    return session.drive_c / windows_path[3:].replace("\\", "/")


def close_with_alt_f4(display, window):
    """Closes a window as a user does who clicks it and presses Alt+F4
    (Windows turns it into the close command the close button gives). The
    click, on its empty corner, makes it the active window where another
    program's message box was (an installer asking to close it). Wine now
    and then drops a close request sent to the X window (WM_DELETE_WINDOW),
    while keys reach it every time."""
    display.focus(window)
    display.mouse(window, (2, 2, 1))
    display.keys("alt+F4")


def visible_windows(display, title):
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", title],
        capture_output=True,
        text=True,
        timeout=10,
        env=display.environment,
    )
    return found.stdout.split()


class WindowsProgram:
    """A Windows program started through Wine, its window once it shows."""

    def __init__(self, session, display, exe, title="^Vikorel$", environment=None):
        self.display = display
        self.log = session.work / "program.log"
        with open(self.log, "a") as said:
            self.process = subprocess.Popen(
                ["wine", str(exe)],
                stdout=subprocess.DEVNULL,
                stderr=said,
                env={**os.environ, **(environment or {})},
            )
        self.window = wait_until(
            f"a window named {title} (up to 90 s: Wine starts slowly)",
            lambda: self._shown(title),
            seconds=90,
            seen=lambda: f"the program's status: {self.process.poll()}",
        )
        display.focus(self.window)

    def _shown(self, title):
        windows = visible_windows(self.display, title)
        return windows[0] if windows else None

    def close(self):
        """Closes the window with Alt+F4: the program's exit status."""
        close_with_alt_f4(self.display, self.window)
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            shown = visible_windows(self.display, "^Vikorel$")
            self.stop()
            pytest.fail(
                f"the program did not end within 30 s of Alt+F4; windows named Vikorel: {shown}"
            )

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def registry_value(key, name):
    """A REG_SZ or REG_DWORD value of the 64-bit registry, or None."""
    status, output = wine("reg", "query", key, "/v", name, "/reg:64", seconds=60)
    if status != 0:
        return None
    for line in output.splitlines():
        words = line.split(None, 2)
        if len(words) == 3 and words[0] == name:
            return words[2].strip()
    return None


def left_of_vikorel(session):
    """Every file and folder named Vikorel on drive C: (but in Windows' own
    folder) and every registry line that names it: nothing, once
    uninstalled. The registry as Wine holds it, exported: its files lag
    behind by seconds."""
    left = [
        str(path)
        for path in session.drive_c.rglob("*")
        if "vikorel" in path.name.lower() and not path.is_relative_to(session.drive_c / "windows")
    ]
    exported = session.work / "registry.reg"
    _, windows_path = wine("winepath", "-w", exported, seconds=30)
    wine("regedit", "/E", windows_path.strip(), seconds=120)
    text = exported.read_bytes().decode("utf-16", errors="replace").replace("\r", "")
    left += [line for line in text.splitlines() if "vikorel" in line.lower()]
    return left


def listing(folder):
    """The names in a folder, sorted, or [] where it is not there."""
    return sorted(os.listdir(folder)) if Path(folder).is_dir() else []


# From the day field, 30.2.2001 typed over what the fields hold, and Enter:
# the rejection of a 29th of February in a year that is not a leap year.
REJECTED_DATE = (
    "ctrl+a",
    "type:30",
    "Tab",
    "ctrl+a",
    "type:2",
    "Tab",
    "ctrl+a",
    "type:2001",
    "Return",
)


def weekday_typed(display, keys=("type:15", "Tab", "type:3", "Tab", "type:2026", "Return", "Tab")):
    """Types a date into the focused day field and Enter, tabs to the result
    field, and reads it through the clipboard: 15.3.2026 is nedeľa."""
    display.keys(*keys)
    return display.copy_focused_text()


def session_display():
    return Display({"DISPLAY": os.environ["DISPLAY"]}, dict(os.environ))


def until(what, probe, seconds=60):
    """wait_until with a longer bound: Wine's registry and uninstallers lag."""
    return wait_until(what, probe, seconds=seconds)
