"""The subreaper, which isolates the desktop tests where no PID namespace
can be made: it returns the command's exit status, passes SIGTERM on to the
command's own clean-up, and ends what the command left running, also a
process that daemonised itself into a session of its own."""

import os
import signal
import subprocess
import time

import pytest

from conftest import PROJECT


@pytest.fixture
def marker():
    """A command line no other process has, and nothing left that runs it."""
    line = f"sleep 3{os.getpid()}.5"
    yield line
    left = running(line)
    subprocess.run(["pkill", "-f", f"^{line}"], check=False)
    assert not left, f"left running: {left}"


def running(line):
    return subprocess.run(
        ["pgrep", "-af", f"^{line}"], capture_output=True, text=True
    ).stdout.strip()


def wait_running(line):
    for _ in range(200):
        if running(line):
            return
        time.sleep(0.05)
    pytest.fail(f"{line} did not start within 10 s")


def test_keeps_the_status_and_ends_what_was_left_the_daemon_too(subreaper, marker):
    run = subprocess.run(
        [subreaper, "bash", "-c", f"(setsid {marker} &) ; {marker} & exit 3"], timeout=20
    )
    assert run.returncode == 3, "the command's exit status"
    assert not running(marker), "what the command left running was ended"


def test_sigterm_reaches_the_commands_clean_up(subreaper, marker):
    command = subprocess.Popen(
        [subreaper, "bash", "-c", f"trap 'echo cleaned up; exit 5' TERM; {marker} & wait"],
        stdout=subprocess.PIPE,
        text=True,
    )
    wait_running(marker)
    command.send_signal(signal.SIGTERM)
    said, _ = command.communicate(timeout=20)
    assert (command.returncode, said.strip()) == (5, "cleaned up")
    assert not running(marker), "nothing left after SIGTERM"


def test_a_desktop_test_it_isolates_ends_what_it_started_and_keeps_its_status(
    subreaper, marker, tmp_path
):
    # As isolate runs a desktop test where no PID namespace can be made: its
    # exit trap ends what it started, under set -e.
    script = tmp_path / "isolated.sh"
    script.write_text(
        f"""set -euo pipefail
source "{PROJECT}/tools/lib/checks.sh"
trap 'stop_everything' EXIT
{marker} &
(setsid {marker} &)
wait_for pgrep -f "^{marker}" >/dev/null
"""
    )
    run = subprocess.run(
        [subreaper, "bash", str(script)],
        env={**os.environ, "VIKOREL_ISOLATED": "subreaper"},
        timeout=20,
    )
    assert run.returncode == 0
    assert not running(marker), "what the test started was ended"
