#!/usr/bin/env python3
"""Runs the scripts' library's tests (this folder) under Debian's pytest,
writing no cache and no bytecode into the source tree.

    tests/library/run.py JUNIT_XML

Exits 77 (skipped) where pytest is not installed (a package's build root),
except under CI=true, where make test has installed it."""

import os
import sys

if len(sys.argv) != 2 or not os.path.isdir(os.path.dirname(os.path.abspath(sys.argv[1]))):
    print("usage: tests/library/run.py JUNIT_XML (in a folder that exists)", file=sys.stderr)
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
here = os.path.dirname(os.path.abspath(__file__))
sys.exit(pytest.main(["-p", "no:cacheprovider", "-q", "-rs", here, "--junitxml", sys.argv[1]]))
