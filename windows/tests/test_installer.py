"""The installer: a silent install puts the program, its licence and the
notices into Program Files with a Start-menu entry and an entry in
Add/Remove Programs; the installed program computes a date; a silent
uninstall leaves nothing of Vikorel behind.

The cases follow one installation, in order: installed by the module's
fixture, uninstalled by its last case."""

import filecmp
import os

import pytest

import wine


@pytest.fixture(scope="module")
def installed(session):
    status, _ = wine.wine(session.download("setup"), "/S", seconds=300)
    assert status == 0, f"the silent install ended with {status}"
    return session.drive_c / "Program Files" / "Vikorel"


def test_files_in_program_files(session, installed):
    assert wine.listing(installed) == [
        "LICENSE.txt",
        "THIRD-PARTY-NOTICES.txt",
        "uninstall.exe",
        "vikorel.exe",
    ]
    for name in ("vikorel.exe", "LICENSE.txt", "THIRD-PARTY-NOTICES.txt"):
        assert filecmp.cmp(
            session.release / name, installed / name, shallow=False
        ), f"{name} is not the download's"


def test_a_start_menu_entry(session, installed):
    assert (
        session.drive_c / "ProgramData/Microsoft/Windows/Start Menu/Programs/Vikorel.lnk"
    ).is_file()


def test_add_remove_programs_shows_the_version_and_the_folders_size(session, installed):
    assert wine.registry_value(wine.FOR_ALL, "DisplayVersion") == session.version
    # Add/Remove Programs shows the size the entry gives, in KiB: the folder's.
    estimated = int(wine.registry_value(wine.FOR_ALL, "EstimatedSize") or "0", 0)
    folder_kib = sum(os.path.getsize(installed / name) for name in os.listdir(installed)) // 1024
    assert (
        estimated > 0 and abs(estimated - folder_kib) <= 8
    ), f"{estimated} KiB for a folder of {folder_kib} KiB"


def test_the_installed_program_computes_and_closes(display, started, installed):
    program = started(installed / "vikorel.exe")
    assert wine.weekday_typed(display) == "nedeľa"
    assert program.close() == 0


def test_silent_uninstall_leaves_nothing(session, installed):
    # The uninstaller runs a copy of itself from the temporary folder and
    # returns at once; that copy removes the folder, then the registry entry.
    wine.wine(installed / "uninstall.exe", "/S")
    wine.until(
        "the folder and the entry gone",
        lambda: not installed.exists()
        and wine.registry_value(wine.FOR_ALL, "DisplayVersion") is None,
    )
    assert wine.left_of_vikorel(session) == []
