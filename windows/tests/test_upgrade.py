"""Upgrades, downgrades and two kinds of installation side by side, with
this build's installer (version N) and one built here from the same files
as a later version N+1, whose program differs from N's by a few bytes
appended (Windows ignores them), so that the two can be told apart.

Each scenario starts with nothing of Vikorel installed, makes the
installations it needs, and leaves nothing behind: the prefix fixture
uninstalls whatever is left and fails the scenario where that leaves
anything named Vikorel. The installer's messages are read with
dialog_text (DialogText.cpp)."""

import filecmp
import subprocess
from dataclasses import dataclass
from pathlib import Path

import pytest

import wine
from wine import FOR_ALL, FOR_ME, INSTALLER_EXITS

CHOSEN = r"C:\Nastroje\Vikorel"
ELSEWHERE = r"C:\Inde\Vikorel"
MOVED_TO = r"C:\Programy\Vikorel"
GIVEN = r"C:\Jinde\Vikorel"
INSTALLED_FILES = ["LICENSE.txt", "THIRD-PARTY-NOTICES.txt", "uninstall.exe", "vikorel.exe"]
INSTALLER_TITLE = "^Inštalácia programu Vikorel"
AGREE, FOR_ME_ONLY, INSTALL, FINISH = (
    "Button: &Súhlasím",
    "Nainštalovať iba pre mňa",
    "Button: &Nainštalovať",
    "Button: &Dokončiť",
)
RUNNING = "Vikorel je spustený. Zatvorte ho a skúste to znova, alebo zrušte a nič sa nezmení."


@dataclass
class Versions:
    """The two installers, and the places an installation takes."""

    session: object
    n: str
    later: str
    setup_n: Path
    setup_later: Path
    later_exe: Path
    users: Path

    @property
    def my_folder(self):
        return self.users / "AppData/Local/Programs/Vikorel"

    @property
    def all_start_menu(self):
        return (
            self.session.drive_c / "ProgramData/Microsoft/Windows/Start Menu/Programs/Vikorel.lnk"
        )

    @property
    def my_start_menu(self):
        return self.users / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Vikorel.lnk"


@pytest.fixture(scope="module")
def versions(session):
    later = wine.version_helper(session, "next_version", session.version, "minor")
    folder = session.work / "later"
    folder.mkdir(exist_ok=True)
    for name in ("LICENSE.txt", "THIRD-PARTY-NOTICES.txt"):
        (folder / name).write_bytes((session.release / name).read_bytes())
    (folder / "vikorel.exe").write_bytes(
        session.download("exe").read_bytes()
        + f"Vikorel {later}, built for the upgrade test".encode()
    )
    setup_later = session.work / f"setup-{later}.exe"
    subprocess.run(
        [
            "makensis",
            "-V1",
            f"-DVERSION={later}",
            f"-DDIST={folder}",
            f"-DLICENSE={folder / 'LICENSE.txt'}",
            f"-DOUTFILE={setup_later}",
            str(session.project / "windows/installer/installer.nsi"),
        ],
        check=True,
    )
    _, user = wine.wine("cmd", "/c", "echo %USERNAME%", seconds=60)
    return Versions(
        session,
        session.version,
        later,
        session.download("setup"),
        setup_later,
        folder / "vikorel.exe",
        session.drive_c / "users" / user.strip(),
    )


def install(setup, *arguments):
    """A silent or given install to its end: the installer's exit status."""
    status, _ = wine.wine(setup, *arguments, seconds=300)
    return status


def entries():
    """One line per Vikorel entry in Add/Remove Programs: where, version, folder."""
    found = []
    for key in (FOR_ALL, FOR_ME):
        version = wine.registry_value(key, "DisplayVersion")
        if version:
            found.append(f"{key[:4]} {version} {wine.registry_value(key, 'InstallLocation')}")
    return found


def uninstall(session, key):
    """Runs the entry's silent uninstall as Add/Remove Programs does, and
    waits until its entry and its folder are gone."""
    command = wine.registry_value(key, "QuietUninstallString")
    folder = wine.registry_value(key, "InstallLocation")
    program, _, arguments = command[1:].partition('"')
    wine.wine(program, *arguments.split())
    wine.until(
        f"{key}'s installation gone",
        lambda: wine.registry_value(key, "DisplayVersion") is None
        and not wine.wine_path(session, folder).exists(),
    )


@pytest.fixture
def prefix(session, versions):
    """Nothing of Vikorel installed before the scenario; what it leaves is
    uninstalled after it, and nothing named Vikorel may be left then."""
    assert entries() == [], "a scenario before left an installation"
    yield versions
    for key in (FOR_ME, FOR_ALL):
        if wine.registry_value(key, "DisplayVersion"):
            uninstall(session, key)
    assert wine.left_of_vikorel(session) == [], "uninstalling left something named Vikorel"


class Installer:
    """An interactive installer, its pages read with dialog_text."""

    def __init__(self, session, display, setup, *arguments):
        self.session, self.display = session, display
        self.process = subprocess.Popen(
            ["wine", str(setup), *arguments], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL
        )

    def text(self):
        _, said = wine.wine(self.session.built("dialog_text.exe"), seconds=60)
        return said

    def shows(self, line):
        """Waits for the page or message box that shows the line; its text."""

        def showing():
            said = self.text()
            return line in said and said

        return wine.until(f"the installer to show {line!r}", showing)

    def focus(self):
        """The installer, or its message box, given the keyboard focus, which
        a running program's window may hold."""
        window = wine.until(
            "the installer's window",
            lambda: (wine.visible_windows(self.display, INSTALLER_TITLE) or [None])[-1],
        )
        self.display.focus(window)

    def press(self, key):
        """A key to the installer's window or message box, given the focus
        first: the keyboard's focus may be anywhere a window was."""
        self.focus()
        self.display.keys(key)

    def click(self, button):
        _, said = wine.wine(self.session.built("dialog_text.exe"), "--click", button, seconds=60)
        return said.strip()

    def through_licence_and_kinds(self, for_me=False):
        """Agrees to the licence and takes the kind of installation (for all
        users unless for_me); the page after it is next."""
        self.shows(AGREE)
        self.press("Return")
        self.shows(f"Button: {FOR_ME_ONLY}")
        if for_me:
            assert self.click(FOR_ME_ONLY) == f"Clicked: {FOR_ME_ONLY}"
        self.press("Return")

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def end(self):
        """Its exit status; one left waiting fails the scenario."""
        try:
            return self.process.wait(timeout=60)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            pytest.fail("the installer still waited 60 s after its last page")


@pytest.fixture
def interactive(session, display):
    """Starts interactive installers; one still running at the scenario's
    end (it failed on a page) is ended, so that nothing outlives it."""
    installers = []

    def start(setup, *arguments):
        installers.append(Installer(session, display, setup, *arguments))
        return installers[-1]

    yield start
    for installer in installers:
        installer.stop()


def assert_upgraded(session, versions, folder=CHOSEN):
    """N+1 in the folder, and nothing else."""
    unix = wine.wine_path(session, folder)
    assert filecmp.cmp(
        versions.later_exe, unix / "vikorel.exe", shallow=False
    ), "N+1's program in the folder"
    assert entries() == [
        f"HKLM {versions.later} {folder}"
    ], "one entry in Add/Remove Programs, N+1's"
    assert wine.listing(unix) == INSTALLED_FILES, "the folder holds N+1's files, no more"
    named = [
        path
        for place in (
            session.drive_c / "ProgramData",
            versions.users,
            session.drive_c / "Program Files",
        )
        for path in place.rglob("*")
        if "vikorel" in path.name.lower()
    ]
    assert named == [versions.all_start_menu], "one Start-menu entry, nothing in Program Files"


def refusal(versions):
    return (
        f"Static: Je nainštalovaný Vikorel {versions.later}, novší ako táto verzia {versions.n}. "
        "Staršiu verziu nainštalujete, až keď novšiu odinštalujete."
    )


def test_silent_upgrades_while_n_runs_fail_and_leave_n_working(session, display, prefix, started):
    v = prefix
    assert install(v.setup_n, "/S", f"/D={CHOSEN}") == 0
    assert entries() == [f"HKLM {v.n} {CHOSEN}"], "N installed into the folder chosen with /D"
    program = started(wine.wine_path(session, CHOSEN) / "vikorel.exe")
    assert install(v.setup_later, "/S") == INSTALLER_EXITS["program-running"]
    assert filecmp.cmp(
        session.download("exe"), wine.wine_path(session, CHOSEN) / "vikorel.exe", shallow=False
    )
    assert entries() == [f"HKLM {v.n} {CHOSEN}"]
    # Into another folder the earlier one is removed too, and its running
    # program holds it just the same: the installer asks (silent: stops)
    # before the earlier uninstaller is run, not after it has failed.
    assert install(v.setup_later, "/S", f"/D={ELSEWHERE}") == INSTALLER_EXITS["program-running"]
    assert entries() == [f"HKLM {v.n} {CHOSEN}"] and not wine.wine_path(session, ELSEWHERE).exists()
    # The uninstaller is run in place (_?=), so that its exit status is its own.
    status, _ = wine.wine(
        wine.wine_path(session, CHOSEN) / "uninstall.exe", "/S", "/AllUsers", f"_?={CHOSEN}"
    )
    assert status == INSTALLER_EXITS["program-running"], "a silent uninstall while N runs fails"
    assert wine.listing(wine.wine_path(session, CHOSEN)) == INSTALLED_FILES
    assert wine.weekday_typed(display) == "nedeľa", "N, still running, computes"
    assert program.close() == 0


def test_an_upgrade_over_n_whose_uninstaller_fails_stops_saying_so(session, prefix):
    v = prefix
    install(v.setup_n, "/S", f"/D={CHOSEN}")
    # An uninstaller that removes nothing and exits with 5, in place of N's.
    script = session.work / "failing.nsi"
    failing = session.work / "failing-uninstall.exe"
    script.write_text(
        f'Unicode true\nOutFile "{failing}"\nSilentInstall silent\nRequestExecutionLevel user\n'
        "Section\n    SetErrorLevel 5\nSectionEnd\n"
    )
    subprocess.run(["makensis", "-V1", str(script)], check=True)
    uninstaller = wine.wine_path(session, CHOSEN) / "uninstall.exe"
    kept = uninstaller.read_bytes()
    uninstaller.write_bytes(failing.read_bytes())
    try:
        assert install(v.setup_later, "/S") == INSTALLER_EXITS["earlier-kept"]
        assert filecmp.cmp(
            session.download("exe"), wine.wine_path(session, CHOSEN) / "vikorel.exe", shallow=False
        )
        assert entries() == [f"HKLM {v.n} {CHOSEN}"]
    finally:
        uninstaller.write_bytes(kept)


def test_a_silent_upgrade_takes_ns_folder_and_leaves_nothing_of_n(session, prefix):
    install(prefix.setup_n, "/S", f"/D={CHOSEN}")
    assert install(prefix.setup_later, "/S") == 0
    assert_upgraded(session, prefix)


def test_a_copied_uninstaller_run_elsewhere_leaves_the_installation(session, prefix):
    install(prefix.setup_later, "/S", f"/D={CHOSEN}")
    copy = session.drive_c / "Kopia"
    copy.mkdir()
    (copy / "uninstall.exe").write_bytes(
        (wine.wine_path(session, CHOSEN) / "uninstall.exe").read_bytes()
    )
    wine.wine(copy / "uninstall.exe", "/S", "/AllUsers", r"_?=C:\Kopia")
    subprocess.run(["rm", "-rf", str(copy)], check=True)
    assert_upgraded(session, prefix)


def test_a_downgrade_is_refused_silent_and_interactive(session, display, prefix, interactive):
    install(prefix.setup_later, "/S", f"/D={CHOSEN}")
    assert install(prefix.setup_n, "/S") == INSTALLER_EXITS["later-installed"]
    installer = interactive(prefix.setup_n)
    installer.shows(refusal(prefix))
    installer.press("Return")
    assert installer.end() == INSTALLER_EXITS["later-installed"], "refused after OK"
    assert_upgraded(session, prefix)


def test_n_for_me_over_my_later_installation_is_refused(session, display, prefix, interactive):
    v = prefix
    install(v.setup_n, "/S")
    install(v.setup_later, "/S", "/CurrentUser")
    side_by_side = entries()
    assert [line.split()[:2] for line in side_by_side] == [["HKLM", v.n], ["HKCU", v.later]]
    installer = interactive(v.setup_n)
    # All users' installation is N's own version: the page of kinds comes.
    installer.through_licence_and_kinds(for_me=True)
    installer.shows(refusal(v))
    installer.press("Return")
    assert installer.end() == INSTALLER_EXITS["later-installed"]
    assert entries() == side_by_side, "both installations as they were"


def test_an_interactive_upgrade_asks_to_close_the_running_program(
    session, display, prefix, started, interactive
):
    v = prefix
    install(v.setup_n, "/S", f"/D={CHOSEN}")
    program = started(wine.wine_path(session, CHOSEN) / "vikorel.exe")
    installer = interactive(v.setup_later)
    installer.through_licence_and_kinds()  # for all users, as N
    assert f"Edit: {CHOSEN}" in installer.shows(INSTALL), "proposes N's folder"
    installer.press("Return")  # install
    installer.shows(f"Static: {RUNNING}")
    assert filecmp.cmp(
        session.download("exe"), wine.wine_path(session, CHOSEN) / "vikorel.exe", shallow=False
    )
    assert program.close() == 0
    installer.press("Return")  # try again
    installer.shows(FINISH)
    finished = installer.shows("bol nainštalovaný")
    assert f"Static: Program Vikorel {v.later} bol nainštalovaný do vášho počítača." in finished
    installer.press("Return")  # finish, which starts the program
    assert installer.end() == 0
    # The program the finish page started: N+1's, closed again.
    window = wine.until(
        "N+1's program started by the finish page",
        lambda: wine.visible_windows(display, "^Vikorel$"),
    )
    for shown in window:
        wine.close_with_alt_f4(display, shown)
    wine.until("N+1's program closed", lambda: not wine.visible_windows(display, "^Vikorel$"))
    assert_upgraded(session, v)


def test_an_upgrade_into_another_folder_removes_the_earlier_one(session, prefix):
    install(prefix.setup_later, "/S", f"/D={CHOSEN}")
    install(prefix.setup_later, "/S", f"/D={MOVED_TO}")
    assert_upgraded(session, prefix, MOVED_TO)
    earlier = wine.wine_path(session, CHOSEN)
    assert not earlier.exists(), f"the earlier folder is left: {wine.listing(earlier)}"


def test_the_folder_given_with_d_stays_when_the_kind_is_chosen(
    session, display, prefix, interactive
):
    install(prefix.setup_later, "/S", f"/D={CHOSEN}")
    installer = interactive(prefix.setup_later, f"/D={GIVEN}")
    installer.through_licence_and_kinds()
    assert f"Edit: {GIVEN}" in installer.shows(INSTALL), "proposes the folder given"
    installer.press("Escape")  # cancel: nothing changes
    installer.end()
    assert entries() == [f"HKLM {prefix.later} {CHOSEN}"]


def only_one_removed(gone_folder, gone_entry, left_entry, left_folder, later_exe):
    """After one of the two side by side is uninstalled: its folder and
    Start-menu entry gone, the other's Start-menu entry and program left."""
    assert (
        not gone_folder.exists() and not gone_entry.exists()
    ), "its folder and Start-menu entry gone"
    assert left_entry.exists(), "the other's Start-menu entry left"
    assert filecmp.cmp(
        later_exe, left_folder / "vikorel.exe", shallow=False
    ), "the other's program left"


def test_for_all_users_and_for_me_each_uninstaller_removes_its_own(session, prefix):
    v = prefix
    install(v.setup_later, "/S", f"/D={CHOSEN}")
    install(v.setup_later, "/S", "/CurrentUser")
    mine = wine.registry_value(FOR_ME, "InstallLocation")
    assert entries() == [f"HKLM {v.later} {CHOSEN}", f"HKCU {v.later} {mine}"]
    assert wine.listing(v.my_folder) == INSTALLED_FILES, "mine in my programs folder"
    uninstall(session, FOR_ME)
    assert entries() == [f"HKLM {v.later} {CHOSEN}"]
    only_one_removed(
        v.my_folder, v.my_start_menu, v.all_start_menu, wine.wine_path(session, CHOSEN), v.later_exe
    )
    install(v.setup_later, "/S", "/CurrentUser")
    uninstall(session, FOR_ALL)
    assert entries() == [f"HKCU {v.later} {wine.registry_value(FOR_ME, 'InstallLocation')}"]
    only_one_removed(
        wine.wine_path(session, CHOSEN), v.all_start_menu, v.my_start_menu, v.my_folder, v.later_exe
    )


def test_my_uninstaller_started_without_current_user_removes_mine(session, prefix):
    v = prefix
    install(v.setup_later, "/S", "/CurrentUser")
    install(v.setup_later, "/S", "/AllUsers")
    theirs = wine.registry_value(FOR_ALL, "InstallLocation")
    wine.wine(v.my_folder / "uninstall.exe", "/S")
    wine.until(
        "my installation gone",
        lambda: wine.registry_value(FOR_ME, "DisplayVersion") is None and not v.my_folder.exists(),
    )
    assert entries() == [f"HKLM {v.later} {theirs}"]
    only_one_removed(
        v.my_folder, v.my_start_menu, v.all_start_menu, wine.wine_path(session, theirs), v.later_exe
    )
