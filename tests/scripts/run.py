#!/usr/bin/env python3
"""Runs one test module of the project's scripts (this folder) under
Debian's pytest, writing no cache and no bytecode into the source tree.

    tests/scripts/run.py MODULE JUNIT_XML [PYTEST_ARGUMENT...]

Exits 77 (skipped) where pytest is not installed (a package's build root),
except under CI=true, where make test has installed it, and where every
case skipped."""

import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
if (
    len(sys.argv) < 3
    or not os.path.isfile(os.path.join(here, sys.argv[1]))
    or not os.path.isdir(os.path.dirname(os.path.abspath(sys.argv[2])))
):
    print(
        "usage: tests/scripts/run.py MODULE JUNIT_XML [PYTEST_ARGUMENT...]"
        " (a module of tests/scripts; the XML's folder exists)",
        file=sys.stderr,
    )
    sys.exit(2)
sys.dont_write_bytecode = True
try:
    import pytest
except ImportError:
    if os.environ.get("CI") == "true":
        print("FAIL: pytest is not installed (python3-pytest), and CI=true")
        sys.exit(1)
    print("SKIP: pytest is not installed (python3-pytest)")
    sys.exit(77)
module, junit, *arguments = sys.argv[1:]
sys.exit(
    pytest.main(
        ["-p", "no:cacheprovider", "-q", "-rfEs", "--rootdir", here, os.path.join(here, module)]
        + ["--junitxml", junit]
        + arguments
    )
)
