"""What the project writes once (CMakeLists.txt: the version and its
addresses) against what Debian's files and NEWS must write again: the
changelog's latest upstream version (before its Debian revision), the
maintainer's and upstream's address, the home page, and NEWS's latest
release (above which an "Unreleased" entry may stand). The version is
written by hand nowhere else (docs/releasing.md): a doc or a comment that
names it (its installer's file name, say) would go stale with the next
release."""

import re

import pytest

from conftest import PROJECT, git


def field(file, name):
    """The first value of a field NAME: in a file of debian/."""
    for line in (PROJECT / "debian" / file).read_text(encoding="utf-8").splitlines():
        if line.startswith(f"{name}:"):
            return line.split(":", 1)[1].strip()
    return None


def address(value):
    """The address in "Name <address>"."""
    found = re.search(r"<(.*)>", value or "")
    return found[1] if found else None


def changelog_upstream_version():
    first = (PROJECT / "debian" / "changelog").read_text(encoding="utf-8").splitlines()[0]
    found = re.match(r"^vikorel \(([^)]*)\)", first)
    return found[1].rsplit("-", 1)[0] if found else None


def news_lines():
    return (PROJECT / "NEWS").read_text(encoding="utf-8").splitlines()


def news_latest_release():
    releases = (re.match(r"^Vikorel ([0-9][0-9.]*) \(.*\)$", line) for line in news_lines())
    return next((found[1] for found in releases if found), None)


# where, what it says, and which of CMakeLists.txt's values it must say
AGREEING = [
    ("debian/changelog's latest upstream version", changelog_upstream_version, "version"),
    ("NEWS's latest release", news_latest_release, "version"),
    ("debian/control's Maintainer", lambda: address(field("control", "Maintainer")), "contact"),
    ("debian/control's Homepage", lambda: field("control", "Homepage"), "homepage"),
    (
        "debian/copyright's Upstream-Contact",
        lambda: address(field("copyright", "Upstream-Contact")),
        "contact",
    ),
    ("debian/copyright's Source", lambda: field("copyright", "Source"), "homepage"),
    (
        "debian/upstream/metadata's Contact",
        lambda: address(field("upstream/metadata", "Contact")),
        "contact",
    ),
    (
        "debian/upstream/metadata's Repository-Browse",
        lambda: field("upstream/metadata", "Repository-Browse"),
        "homepage",
    ),
]


@pytest.mark.parametrize("where, says, value", AGREEING, ids=[a[0] for a in AGREEING])
def test_says_what_cmakelists_says(where, says, value, declared):
    assert says() == declared[value], f"{where} says other than CMakeLists.txt"


def test_unreleased_changes_have_one_entry_above_every_release():
    released = seen = False
    misplaced = []
    for number, line in enumerate(news_lines(), 1):
        if re.match(r"^Vikorel [0-9]", line):
            released = True
        if line == "Unreleased":
            if released or seen:
                misplaced.append(f"NEWS:{number}: {line}")
            seen = True
    assert not misplaced


def test_the_version_is_written_by_hand_only_where_it_is_declared(declared, checkout):
    # A file name, a name, a tag or a define with this version in it, in
    # any committed file but the three that write it. An unpacked tarball
    # (a package's build) is not judged: its build folder holds its own
    # path, which has the version in it, and its files are the commit's,
    # which CI judged.
    escaped = re.escape(declared["version"])
    written = (
        rf"(vikorel[-_]|Vikorel |verzia:? |VERSION=|[^0-9A-Za-z.]v){escaped}([^0-9]|\.[^0-9]|$)"
    )
    exempt = [":!CMakeLists.txt", ":!NEWS", ":!debian/changelog"]
    stale = git("grep", "-nE", written, "--", ".", *exempt, check=False)
    assert not stale, f"the version {declared['version']} written by hand:\n{stale}"
