"""Start-up under Wine: the start-up benchmark's driver times the program
and the stock-widget window, built the same way, started alternately; it
fails when the program is slower than its goal."""

import os
import subprocess


def test_starts_within_its_goal_beside_the_stock_window(session):
    driver = session.work / "startup_bench"
    flags = subprocess.run(
        ["pkg-config", "--cflags", "--libs", "xcb", "xcb-damage"],
        capture_output=True,
        text=True,
        check=True,
    ).stdout.split()
    subprocess.run(
        [
            "g++",
            "-std=c++20",
            "-O2",
            str(session.project / "bench/StartupBench.cpp"),
            "-o",
            str(driver),
            *flags,
        ],
        check=True,
    )
    launchers = []
    for program in ("vikorel", "stock_window"):
        launcher = session.work / program
        launcher.write_text(f"#!/bin/sh\nexec wine {session.built(program + '.exe')}\n")
        launcher.chmod(0o755)
        launchers.append(str(launcher))
    runs = os.environ.get("VIKOREL_STARTUP_RUNS", "20")
    bench = subprocess.run(
        [str(driver), runs, "0", *launchers], capture_output=True, text=True, timeout=600
    )
    print(bench.stdout)
    assert bench.returncode == 0, f"the start-up benchmark failed:\n{bench.stdout}{bench.stderr}"
