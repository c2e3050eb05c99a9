"""tools/source-tarball.sh ships sources only: in a scratch clone, the tree
as committed makes a tarball with its declared pictures in it, and each
file planted below, committed by mistake, makes it refuse, naming that file
and leaving no tarball behind."""

import py_compile
import shutil
import subprocess
import tarfile

import pytest

from conftest import PROJECT, git


@pytest.fixture
def clone(tmp_path, checkout):
    """A clone of the last commit with this checkout's script and its
    library, which may be newer: a tarball is made from a git checkout."""
    clone = tmp_path / "clone"
    git("clone", "-q", str(PROJECT), str(clone))
    shutil.copy(PROJECT / "tools" / "source-tarball.sh", clone / "tools")
    for library in (PROJECT / "tools" / "lib").glob("*.sh"):
        shutil.copy(library, clone / "tools" / "lib")
    return clone


def make_tarball(clone):
    return subprocess.run(
        ["bash", str(clone / "tools" / "source-tarball.sh"), str(clone.parent / "out")],
        capture_output=True,
        text=True,
        timeout=120,
    )


def test_the_committed_tree_makes_a_tarball_with_its_pictures(clone):
    made = make_tarball(clone)
    assert made.returncode == 0, f"no tarball: {made.stderr}"
    with tarfile.open(made.stdout.strip()) as tarball:
        shipped = sorted(
            name.split("/", 1)[1] for name in tarball.getnames() if name.endswith((".png", ".ico"))
        )
    assert shipped == sorted(git("ls-files", "*.png", "*.ico", cwd=clone).split())


def python_cache(path, scratch):
    sample = scratch / "sample.py"
    sample.write_text("x = 1\n")
    shutil.copy(py_compile.compile(str(sample), doraise=True), path)


def text(path, _):
    path.write_text("CMAKE_BUILD_TYPE:STRING=Release\n")


def picture(path, _):
    shutil.copy(PROJECT / "app" / "icons" / "vikorel-16.png", path)


# the file committed by mistake, and how it is made
PLANTED = [
    ("tools/release/__pycache__/sbom.cpython-311.pyc", python_cache),
    ("calc/Weekday.o", text),
    ("build-two/CMakeCache.txt", text),
    ("docs/diagram.png", picture),
]


@pytest.mark.parametrize("planted, making", PLANTED, ids=[p[0] for p in PLANTED])
def test_a_file_committed_by_mistake_is_refused_and_named(clone, tmp_path, planted, making):
    path = clone / planted
    path.parent.mkdir(parents=True, exist_ok=True)
    making(path, tmp_path)
    git("add", "-f", planted, cwd=clone)
    git("commit", "-qm", f"planted {planted}", cwd=clone)
    made = make_tarball(clone)
    assert made.returncode == 1, f"not refused: a tarball of it made ({made.stdout.strip()})"
    assert planted in made.stderr, f"refused without naming it: {made.stderr}"
    out = clone.parent / "out"
    assert not out.exists() or not list(out.iterdir()), "a tarball was left"
