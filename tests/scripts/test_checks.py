"""The shell tests' library (tools/lib/checks.sh) holds to what it says: a
step that fails or runs out fails its caller with what went wrong, a wait
ends within its bound, and a text check names where two texts part.

Each case sources the library in a bash of its own and runs one line."""

import shutil
import subprocess
import textwrap
from pathlib import Path

import pytest

CHECKS = Path(__file__).resolve().parents[2] / "tools" / "lib" / "checks.sh"


def bash(line, timeout=60, **settings):
    """Runs the line after sourcing the library; its status, stdout, stderr."""
    script = f'source "{CHECKS}"\n{line}\n'
    run = subprocess.run(
        ["bash", "-c", script],
        capture_output=True,
        text=True,
        timeout=timeout,
        env={"PATH": "/usr/bin:/bin", "LC_ALL": "C", **settings},
    )
    return run.returncode, run.stdout, run.stderr


@pytest.mark.parametrize(
    "command, status, said",
    [
        ("true", 0, ""),
        ("bash -c 'exit 3'", 3, ""),
        ("sleep 30", 124, "timed out after 1s: the step (sleep 30)"),
        ("bash -c 'trap \"\" TERM; sleep 30'", 137, "timed out after 1s: the step"),
    ],
    ids=["succeeds", "fails", "runs-out", "ignores-sigterm"],
)
def test_bounded_passes_on_what_the_step_did(command, status, said):
    _, _, stderr = bash(f"bounded 1 'the step' {command}; echo $? >&2")
    returned = stderr.strip().splitlines()[-1]
    assert returned == str(
        status
    ), f"bounded returned {returned} for a step whose status was {status}"
    assert said in stderr


def test_wait_for_gives_up_at_the_deadline_and_says_on_what():
    _, _, stderr = bash(
        "deadline=$((SECONDS + 1)); wait_for false || echo gave-up $? >&2", timeout=20
    )
    assert "gave up waiting" in stderr and "for: false" in stderr
    assert stderr.strip().splitlines()[-1] == "gave-up 1"


# expected, actual, what first_difference says (in the C locale, where a
# character may be more than one byte)
DIFFERENCES = [
    ("streda", "stredа", "; from character 6 on: expected U+0061 'a', got U+0430 'а'"),
    ("nedeľa", "nedela", "; from character 5 on: expected U+013E 'ľ', got U+006C 'l'"),
    ("15. 3.", "15.\u00a03.", "; from character 4 on: expected U+0020 ' ', got U+00A0 '\u00a0'"),
    ("pondelok", "pondelok.", "; from character 9 on: expected the end, got U+002E '.'"),
    ("", "x", "; from character 1 on: expected the end, got U+0078 'x'"),
]


@pytest.mark.parametrize(
    "expected, actual, said",
    DIFFERENCES,
    ids=["cyrillic-a", "no-caron", "no-break-space", "longer", "empty"],
)
def test_first_difference_names_the_code_points(expected, actual, said):
    _, stdout, _ = bash(f"first_difference '{expected}' '{actual}'")
    assert stdout == said


def test_expect_text_fails_with_the_difference():
    code, stdout, _ = bash("expect_text weekday streda 'stredа'; summary")
    assert code == 1
    assert "FAIL: weekday" in stdout and "U+0430" in stdout


@pytest.mark.skipif(
    any(shutil.which(tool) is None for tool in ("Xvfb", "xclip", "xdotool", "unshare")),
    reason="needs Xvfb, xclip, xdotool and unshare",
)
def test_copy_focused_control_ends_within_its_bound_when_nothing_answers(tmp_path):
    # A display where no program answers the copy: the marker's xclip stays,
    # and must not hold the caller's $(...) past the helper's 20 s.
    script = tmp_path / "copy.sh"
    script.write_text(
        textwrap.dedent(
            f"""\
            source "{CHECKS}"
            isolate --or-exit-trap "$0"
            work=$(mktemp -d)
            clean_up_at_exit
            start_xvfb 640x480x24
            copied=$(copy_focused_control)
            echo "copied: $copied"
            """
        )
    )
    run = subprocess.run(["bash", str(script)], capture_output=True, text=True, timeout=60)
    assert "copied: (nothing copied)" in run.stdout, run.stderr
