#!/usr/bin/env python3
"""What a test run found, from ctest's JUnit files: each failed test with
the first line of its output that says what failed (a shell check's FAIL,
GoogleTest's Failure, QtTest's FAIL!, pytest's FAILED), each skipped one
with the reason it gave (its "SKIP: ..." line), and each that passed only
after a retry with what its FLAKY line says failed before, which ctest's
own summary leaves out.

    tools/test-summary.py JUNIT_XML...
"""

import re
import sys
import xml.etree.ElementTree as ElementTree

# A shell check's FAIL, QtTest's FAIL!, GoogleTest's, and pytest's summary
# of a failed or erroring case (FAILED path::case - message).
FAILING_LINE = re.compile(
    r"^(FAIL\b|FAIL!|FAILED |ERROR |\[  FAILED  \]|.*: Failure$|.*timed out after)"
)


def skip_reason(output):
    reasons = [line[len("SKIP: ") :] for line in output.splitlines() if line.startswith("SKIP: ")]
    return reasons[-1] if reasons else "(it gave no reason)"


def flaky_lines(output):
    return [line[len("FLAKY: ") :] for line in output.splitlines() if line.startswith("FLAKY: ")]


def first_failure(output):
    lines = [line.strip() for line in output.splitlines() if line.strip()]
    failing = [line for line in lines if FAILING_LINE.match(line)]
    return (failing or lines or ["(no output)"])[0][:300]


def main(paths):
    if not paths:
        print("usage: tools/test-summary.py JUNIT_XML... (no file given)", file=sys.stderr)
        sys.exit(2)
    failed, skipped, flaky, passed = [], [], [], 0
    for path in paths:
        for case in ElementTree.parse(path).getroot().iter("testcase"):
            name, output = case.get("name"), case.findtext("system-out") or ""
            if case.find("failure") is not None or case.get("status") == "fail":
                failed.append((name, first_failure(output)))
            elif case.find("skipped") is not None:
                skipped.append((name, skip_reason(output)))
            else:
                passed += 1
                flaky += [(name, line) for line in flaky_lines(output)]
    flaky_tests = len({name for name, _ in flaky})
    counts = f"{passed} passed ({flaky_tests} flaky), {len(failed)} failed, {len(skipped)} skipped"
    print(f"== tests: {counts}")
    for name, reason in skipped:
        print(f"SKIPPED {name}: {reason}")
    for name, line in flaky:
        print(f"FLAKY   {name}: {line}")
    for name, line in failed:
        print(f"FAILED  {name}: {line}")


if __name__ == "__main__":
    main(sys.argv[1:])
