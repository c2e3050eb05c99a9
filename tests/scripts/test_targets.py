"""Every target that `make help` lists is in docs/building.md's table, with
the same note, and the table lists no target that make does not have."""

import re
import subprocess

HELP_LINE = re.compile(r"^make (\S+) +(.*)$")
# | `make TARGET` | its note (maybe with a link in brackets) |
TABLE_ROW = re.compile(r"^\| `make ([^`]+)` \| (.*?)(?: \(\[[^]]*\]\([^)]*\)\))? \|$")


def test_the_documented_targets_are_make_helps(project):
    helped = subprocess.run(
        ["make", "--no-print-directory", "-C", str(project), "help"],
        capture_output=True,
        text=True,
        check=True,
    ).stdout.splitlines()
    listed = [m.groups() for m in map(HELP_LINE.match, helped) if m]
    assert listed, f"make help lists no targets: {helped}"
    documented = (project / "docs" / "building.md").read_text(encoding="utf-8").splitlines()
    assert [m.groups() for m in map(TABLE_ROW.match, documented) if m] == listed
