"""Every script that a person, the Makefile or CI runs refuses what it
cannot do: called with no argument, or with a wrong one, it says in one
line how it is used and why not, and exits 2, before it builds, downloads,
starts or leaves anything (no root is made, no cache is written)."""

import os
import shutil
import subprocess

import pytest

from conftest import git

# script, its arguments split at blanks, and what a runner would have set.
# EMPTY stands for an empty folder, CHANGED for a checkout with an
# uncommitted change, NOTHING for an empty argument.
MISUSES = [
    ("tools/release/lintian.sh", ""),
    ("tools/release/lintian.sh", "/nonexistent/vikorel.changes"),
    ("tests/package/clean-roots.sh", ""),
    ("tests/package/clean-roots.sh", ". plain"),
    ("tools/release/licensing.sh", ""),
    ("tools/release/licensing.sh", "/nonexistent"),
    ("tests/debian13/run.sh", ""),
    ("tests/debian13/run.sh", ". plain"),
    ("tests/debian13/run.sh", ". trixie desktpo"),
    ("tools/lib/window-manager.sh", ""),
    ("tools/lib/window-manager.sh", "twm EMPTY"),
    ("tools/lib/compositor.sh", ""),
    ("tools/lib/compositor.sh", "mutter 1 EMPTY"),
    ("tools/lib/compositor.sh", "weston 1.5 EMPTY"),
    ("tools/lib/compositor.sh", "kwin 1.25 /nonexistent"),
    ("tools/lib/screen-reader.sh", ""),
    ("tools/lib/screen-reader.sh", "/nonexistent"),
    ("tools/lib/isolated-display.sh", ""),
    ("tools/lib/isolated-display.sh", "320x240 /nonexistent"),
    ("tools/lib/system-session.sh", ""),
    ("tools/lib/system-session.sh", "/nonexistent/test_case.py EMPTY/cases.xml"),
    ("windows/run.sh", ""),
    ("windows/run.sh", "tset ."),
    ("windows/run.sh", "build . -R upgrade"),
    ("windows/run.sh", "build /nonexistent"),
    ("windows/run.sh", "reproducible CHANGED"),
    ("tools/install-packages.sh", ""),
    ("tools/install-packages.sh", "--bogus"),
    ("tools/source-tarball.sh", ""),
    ("tools/source-tarball.sh", "NOTHING"),
    ("tools/source-tarball.sh", "EMPTY no-such-commit"),
    ("tools/release/release.sh", ""),
    ("tools/release/release.sh", "EMPTY"),
    ("tools/release/rehearsal.sh", ""),
    ("tools/release/rehearsal.sh", "EMPTY"),
    ("tests/release/windows-signing.sh", ""),
    ("tests/release/windows-signing.sh", "EMPTY"),
    ("windows/build.sh", ""),
    ("windows/build.sh", "/nonexistent"),
    ("windows/release/package.sh", ""),
    ("windows/release/package.sh", ". /nonexistent /nonexistent"),
    ("windows/release/sign.sh", ""),
    ("windows/release/sign.sh", "/nonexistent/vikorel.exe"),
    ("windows/release/compare-builds.sh", ""),
    ("windows/release/compare-builds.sh", "/nonexistent /nonexistent /nonexistent"),
    ("windows/tests/session.sh", ""),
    ("windows/tests/session.sh", "/nonexistent"),
    ("windows/tests/wine-run.sh", ""),
    ("tests/scripts/run.py", ""),
    ("tests/scripts/run.py", "no_such_module.py EMPTY/x.xml"),
    ("tests/scripts/run.py", "test_misuse.py /nonexistent/x.xml"),
    ("tests/helpers.py", ""),
    ("tests/helpers.py", "/nonexistent"),
    ("tools/test.sh", ""),
    ("tools/test.sh", "/nonexistent"),
    ("tools/test-summary.py", ""),
    ("windows/release/declared_versions.py", ""),
    ("windows/release/declared_versions.py", "check /nonexistent"),
    ("tools/lint.sh", "--bogus"),
    ("windows/toolchain/link-with-log.sh", ""),
    ("bench/startup.sh", ""),
    ("bench/startup.sh", "/nonexistent"),
    ("bench/startup.sh", "build many"),
    # The tests under Wine take their paths from the session's environment:
    # run by hand without it, or with a concern that is not there, each
    # refuses; so does one given a project that is not there.
    ("windows/tests/run.py", ""),
    ("windows/tests/run.py", "no-such-concern EMPTY/x.xml"),
    ("windows/tests/run.py", "portable EMPTY/x.xml"),
    (
        "windows/tests/run.py",
        "portable EMPTY/x.xml",
        "PROJECT=/nonexistent OUT=EMPTY RELEASE=EMPTY VERSION=9.9 WORK=EMPTY WINEPREFIX=EMPTY"
        " DISPLAY=:0",
    ),
]

# What a runner would have set, which a run by hand has not.
RUNNERS_SETTINGS = ("PROJECT", "OUT", "RELEASE", "VERSION", "WORK", "WINEPREFIX")


@pytest.fixture(scope="module")
def places(tmp_path_factory):
    """An empty folder, a checkout with an uncommitted change (where git is
    installed: a package's build root may have none), and the home, temporary
    and cache folders a refused script must leave empty."""
    work = tmp_path_factory.mktemp("misuse")
    for folder in ("empty", "home", "tmp", "roots", "qt"):
        (work / folder).mkdir()
    if shutil.which("git"):
        changed = work / "changed"
        git("init", "-q", str(changed))
        (changed / "file").write_text("committed\n")
        git("add", "file", cwd=changed)
        git("commit", "-qm", "file", cwd=changed)
        (changed / "file").write_text("changed\n")
    return work


def what_a_script_may_touch(project, work):
    """The root of the file system, /var/tmp, the scratch home and temporary
    folder, the caches, and the checkout, listed by walking it (an unpacked
    tarball, the package's build, has no git), its build folders aside."""
    listed = [f"{folder}: {sorted(os.listdir(folder))}" for folder in ("/", "/var/tmp")]
    listed += [
        f"{name}: {sorted(os.listdir(work / name))}" for name in ("home", "tmp", "roots", "qt")
    ]
    for folder, subfolders, files in os.walk(project):
        subfolders[:] = [s for s in subfolders if not s.startswith(("build", "obj-", ".git"))]
        listed += [os.path.join(folder, name) for name in subfolders + files]
    return set(listed)


def words(arguments, work):
    """The arguments with their placeholders filled in."""
    placeholders = {"EMPTY": work / "empty", "CHANGED": work / "changed", "NOTHING": ""}

    def filled(word):
        for placeholder, value in placeholders.items():
            if word.startswith(placeholder):
                return f"{value}{word[len(placeholder):]}"
        return word

    return [filled(word) for word in arguments.split()]


def case_name(misuse):
    script, arguments, *settings = misuse
    return f"{script} {arguments or '(no argument)'}" + (
        " with the runner's settings" if settings else ""
    )


@pytest.mark.parametrize("misuse", MISUSES, ids=map(case_name, MISUSES))
def test_refused_in_one_line_leaving_nothing(misuse, project, places):
    script, arguments, *settings = misuse
    if "CHANGED" in arguments and not (places / "changed").exists():
        pytest.skip("git is not installed: no checkout with a change to give")
    environment = {k: v for k, v in os.environ.items() if k not in RUNNERS_SETTINGS}
    environment.update(
        HOME=str(places / "home"),
        TMPDIR=str(places / "tmp"),
        VIKOREL_ROOT_CACHE=str(places / "roots"),
        VIKOREL_QT_CACHE=str(places / "qt"),
    )
    for setting in settings[0].split() if settings else []:
        name, value = setting.split("=", 1)
        environment[name] = str(places / "empty") if value == "EMPTY" else value
    runner = "python3" if script.endswith(".py") else "bash"
    before = what_a_script_may_touch(project, places)
    run = subprocess.run(
        [runner, script] + words(arguments, places),
        cwd=project,
        env=environment,
        stdin=subprocess.DEVNULL,
        stdout=subprocess.PIPE,
        stderr=subprocess.STDOUT,
        text=True,
        timeout=20,
    )
    left = what_a_script_may_touch(project, places) ^ before
    assert not left, f"left behind: {sorted(left)[:5]}"
    said = run.stdout.splitlines()
    assert (run.returncode, len(said)) == (2, 1) and said[0].startswith(
        "usage: "
    ), f"exit status {run.returncode}, {len(said)} lines: {run.stdout[:300]}"
