#!/usr/bin/env python3
"""Runs one Windows concern (test_CONCERN.py, pytest) inside the Wine
session of windows/tests/session.sh, which ctest starts it in:

    windows/tests/run.py CONCERN JUNIT_XML

ctest gives PROJECT, OUT, RELEASE and VERSION, the session WORK, WINEPREFIX
and DISPLAY. Run by hand without them, it refuses in one line before it
touches anything: with them empty, each path a test writes would be one at
the root of the file system. Writes no cache and no bytecode into the tree."""

import os
import sys

SETTINGS = ("PROJECT", "OUT", "RELEASE", "VERSION", "WORK", "WINEPREFIX", "DISPLAY")
FOLDERS = ("PROJECT", "OUT", "RELEASE", "WORK", "WINEPREFIX")
here = os.path.dirname(os.path.abspath(__file__))
usage = (
    "usage: windows/tests/run.py CONCERN JUNIT_XML, in the Wine session:"
    " windows/run.sh test PROJECT_DIR -R windows_CONCERN"
)


def refuse(why):
    print(f"{usage} ({why})")
    sys.exit(2)


if len(sys.argv) != 3:
    refuse("a concern and a JUnit file")
concern, junit = sys.argv[1:]
module = os.path.join(here, f"test_{concern}.py")
if not os.path.isfile(module):
    refuse(f"no concern '{concern}'")
missing = [name for name in SETTINGS if not os.environ.get(name)]
if missing:
    refuse(f"not set: {' '.join(missing)}")
for name in FOLDERS:
    if not os.path.isdir(os.environ[name]):
        refuse(f"{name} is no folder: '{os.environ[name]}'")
sys.dont_write_bytecode = True
import pytest  # noqa: E402 (after the refusals, which need no pytest)

sys.exit(
    pytest.main(
        ["-p", "no:cacheprovider", "-rfEsx", "--rootdir", here, "--junitxml", junit, module]
    )
)
