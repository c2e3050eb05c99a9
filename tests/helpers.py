#!/usr/bin/env python3
"""docs/testing.md's table of the scripts' library (tools/lib) says who
uses each helper: every helper that a script outside tools/lib, or the
library's own tests (tests/scripts), calls has a
row, and each row names exactly the scripts that call it (a line that is
no comment, with the name as a word of its own), so that a change to a
helper is tried with every target its users run. A row whose users are
"every ..." names no list.

    tests/helpers.py PROJECT_DIR
"""

import os
import re
import subprocess
import sys

TABLE_ROW = re.compile(r"^\| `([a-z_]+)` \| `([a-z]+\.sh)` \| ([^|]*) \| [^|]* \|$")


def shell_scripts(project):
    tracked = subprocess.run(
        ["git", "-c", "safe.directory=*", "-C", project, "ls-files"],
        capture_output=True,
        text=True,
        check=True,
    ).stdout.split()
    return [
        path
        for path in tracked
        if not path.startswith("tools/lib/")
        and (
            path.endswith(".sh")
            or path in ("debian/tests/window", "Makefile")
            or path.startswith(("tests/scripts/test_", "windows/tests/test_"))
        )
    ]


IMPORT = re.compile(r"^(?:from|import) (\w+)", re.M)


def names_library(path, library):
    """A Python test runs a helper in a shell of its own: it, or a module
    beside it that it imports, names the helper's library file."""
    with open(path, encoding="utf-8") as module:
        text = module.read()
    if library in text:
        return True
    beside = (os.path.join(os.path.dirname(path), f"{name}.py") for name in IMPORT.findall(text))
    return any(
        os.path.isfile(other) and library in open(other, encoding="utf-8").read()
        for other in beside
    )


def callers(project, scripts, library, helper):
    """The scripts that call the helper."""
    word = re.compile(r"(^|[^-\w])" + helper + r"([^-\w]|$)")
    found = []
    for path in scripts:
        with open(os.path.join(project, path), encoding="utf-8") as script:
            lines = [line for line in script if not line.lstrip().startswith("#")]
        if path.endswith(".py") and not names_library(os.path.join(project, path), library):
            continue
        if any(word.search(line) for line in lines):
            found.append(path)
    return found


def main(argv):
    if len(argv) != 2 or not os.path.isfile(os.path.join(argv[1], "docs/testing.md")):
        print(
            "usage: tests/helpers.py PROJECT_DIR (the project's docs/testing.md)", file=sys.stderr
        )
        return 2
    project = os.path.realpath(argv[1])
    try:
        top = subprocess.run(
            ["git", "-c", "safe.directory=*", "-C", project, "rev-parse", "--show-toplevel"],
            capture_output=True,
            text=True,
        ).stdout.strip()
    except OSError:  # no git installed: no checkout to judge
        top = None
    if top != project:
        print(f"SKIP: {project} is no git checkout (an unpacked tarball): the commit's are judged")
        return 77
    scripts = shell_scripts(project)
    with open(os.path.join(project, "docs/testing.md"), encoding="utf-8") as doc:
        rows = {m[1]: (m[2], m[3]) for m in map(TABLE_ROW.match, doc.read().splitlines()) if m}
    failures = 0
    for library in sorted(os.listdir(os.path.join(project, "tools/lib"))):
        path = os.path.join(project, "tools/lib", library)
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as source:
            text = source.read()
        # A script of its own (a shebang) is run, not sourced: its
        # functions are its own, no helpers.
        if text.startswith("#!"):
            continue
        helpers = re.findall(r"^([a-z_]+)\(\)", text, re.M)
        for helper in helpers:
            used_by = callers(project, scripts, library, helper)
            row = rows.pop(helper, None)
            if row is None:
                verdict = "no row, and none needed" if not used_by else "no row, but used"
                ok = not used_by
            elif row[0] != library:
                verdict, ok = f"its row says it is in {row[0]}", False
            elif row[1].startswith("every "):
                verdict, ok = row[1], True
            else:
                listed = re.findall(r"`([^`]+)`", row[1])
                ok = listed == used_by
                verdict = "its users as listed" if ok else f"listed {listed}, used by {used_by}"
            print(f"{'PASS' if ok else 'FAIL'}: {helper} ({library}): {verdict}")
            failures += not ok
    for helper in rows:
        print(f"FAIL: {helper}: a row, but no such helper in tools/lib")
        failures += 1
    print(f"{failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
