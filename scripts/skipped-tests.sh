#!/usr/bin/env bash
# Lists every test that skipped, with the reason it gave, from the JUnit
# files that ctest wrote (--output-junit): a test that skips passes, and
# without this list nobody would see that it checked nothing. It lists; it
# does not fail (a machine may lack what a test needs), and it says when a
# line wrote no file, so that an empty list is never read as "none skipped"
# of a run that did not happen.
# Usage: scripts/skipped-tests.sh LINE=FILE...   (LINE: the run's name: plain, asan, tsan)
set -euo pipefail
python3 - "$@" <<'PY'
import os, sys
import xml.etree.ElementTree as ET


def reason(output):
    """What gtest printed between "FILE:LINE: Skipped" and "[  SKIPPED ]",
    on one line; ctest's own word when the output holds none."""
    lines = output.splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped"):
            said = []
            for rest in lines[i + 1:]:
                if rest.startswith("[  SKIPPED ]"):
                    break
                if rest.strip():
                    said.append(rest.strip())
            return " ".join(said) or "(no reason given)"
    return "(no reason given)"


total = 0
for arg in sys.argv[1:]:
    line, _, path = arg.partition("=")
    if not os.path.isfile(path):
        print(f"skipped-tests: {line}: no results ({path} is missing: its tests did not run through ctest)")
        continue
    for case in ET.parse(path).getroot().iter("testcase"):
        if case.find("skipped") is None:
            continue
        out = case.find("system-out")
        print(f"skipped-tests: {line}: {case.get('name')}: {reason(out.text if out is not None and out.text else '')}")
        total += 1
print(f"skipped-tests: {total} tests skipped")
PY
