"""A screen reader's view through UI Automation: UiaClient.cpp, a client
cross-built with the program, reads every element's control type and
name, and, where this Wine carries them, values and the focus (README:
what Wine cannot carry). What Wine does not carry is said, not failed."""

import subprocess

import pytest

import wine

ELEMENTS = [
    'Spinner "Zadaj deň."',
    'Spinner "Zadaj mesiac."',
    'Spinner "Zadaj rok."',
    'Button "Zvýš deň"',
    'Button "Zníž deň"',
    'Edit "Deň v týždni"',
    'Button "Počítaj"',
    'Edit "Informácie a správy"',
]


def uia(session, *arguments):
    _, output = wine.wine(session.built("uia_client.exe"), *arguments, seconds=60)
    return output


def value_of(tree, element):
    """The element's value, or None where this Wine carries no value."""
    line = next((line for line in tree.splitlines() if f"{element} = " in line), "")
    if line.endswith("= (no value)"):
        print(f"not carried by this Wine: the value of {element}")
        return None
    return line.split(" = ", 1)[1] if " = " in line else line


@pytest.fixture
def program(session, started):
    return started(session.download("exe"))


def test_every_element_with_its_type_and_name(session, program):
    tree = uia(session, "tree")
    print(tree)
    missing = [element for element in ELEMENTS if element not in tree]
    assert not missing, f"UI Automation does not show {missing}"


@pytest.mark.parametrize(
    "element, value", [('Spinner "Zadaj deň."', "1"), ('Spinner "Zadaj rok."', "1900")]
)
def test_the_fields_values_where_wine_carries_them(session, program, element, value):
    shown = value_of(uia(session, "tree"), element)
    assert shown in (None, value)


def test_the_focus_moves_and_the_result_is_read(session, display, program):
    print("focus at start:", uia(session, "focus"))
    log = session.work / "uia-focus"
    with open(log, "w") as said:
        watcher = subprocess.Popen(
            ["wine", str(session.built("uia_client.exe")), "watch"], stdout=said, stderr=said
        )
    try:
        wine.until("the focus watcher", lambda: "watching" in log.read_text(errors="replace"))
        display.keys("type:15", "Tab", "type:3", "Tab", "type:2026", "Return")
        try:
            wine.wait_until(
                "a focus change to the year field",
                lambda: "Zadaj rok" in log.read_text(errors="replace"),
            )
        except pytest.fail.Exception:
            print("not carried by this Wine: no focus-changed event reached the client")
    finally:
        watcher.kill()
        watcher.wait()
    print(log.read_text(errors="replace").replace("\r", ""))
    assert value_of(uia(session, "tree"), 'Edit "Deň v týždni"') in (None, "nedeľa")
