#!/usr/bin/env python3
"""What make test's stages found, from ctest's JUnit files: each failed
test, and each skipped one with the reason it gave (its "SKIP: ..." line),
which ctest's own summary leaves out."""

import sys
import xml.etree.ElementTree as ElementTree


def skip_reason(output):
    reasons = [line[len("SKIP: ") :] for line in output.splitlines() if line.startswith("SKIP: ")]
    return reasons[-1] if reasons else "(it gave no reason)"


def main(paths):
    if not paths:
        print("usage: tools/test-summary.py JUNIT_XML... (no file given)", file=sys.stderr)
        sys.exit(2)
    failed, skipped, passed = [], [], 0
    for path in paths:
        for case in ElementTree.parse(path).getroot().iter("testcase"):
            name = case.get("name")
            if case.find("failure") is not None or case.get("status") == "fail":
                failed.append(name)
            elif case.find("skipped") is not None:
                skipped.append((name, skip_reason(case.findtext("system-out") or "")))
            else:
                passed += 1
    print(f"== tests: {passed} passed, {len(failed)} failed, {len(skipped)} skipped")
    for name, reason in skipped:
        print(f"SKIPPED {name}: {reason}")
    for name in failed:
        print(f"FAILED  {name}")


if __name__ == "__main__":
    main(sys.argv[1:])
