#!/usr/bin/env bash
# Fails when a test that starts a thread is missing from the ThreadSanitizer
# build's list (fw_thread_tests, tests/CMakeLists.txt), naming the file and
# its tests, and when a listed file's tests started none, naming the file.
# The plain test program records each thread a test starts in the file
# FW_THREAD_STARTS names (tests/threadstarts/ThreadStarts.cpp); CI sets it
# for the plain build's ctest run and then checks that record here.
# Usage: scripts/thread-tests.sh RECORD [BUILD_DIR]
#   RECORD: the file FW_THREAD_STARTS named; BUILD_DIR: the plain build (build)
# Run by hand: rm -f /tmp/starts; FW_THREAD_STARTS=/tmp/starts ctest --test-dir build -j8;
#   scripts/thread-tests.sh /tmp/starts
set -euo pipefail
cd "$(dirname "$0")/.."
record=${1:?usage: scripts/thread-tests.sh RECORD [BUILD_DIR]}
list=${2:-build}/tests/thread-test-files.txt
if [ ! -f "$list" ]; then
  echo "thread-tests: $list is missing (configure the build first)" >&2
  exit 1
fi
# Some tests start threads: a record without a line means the hook saw none,
# so the check would pass on nothing.
if ! grep -q $'^[^-]' "$record" 2>/dev/null; then
  echo "thread-tests: $record holds no thread start: the plain run did not record (FW_THREAD_STARTS)" >&2
  exit 1
fi
python3 - "$record" "$list" "$PWD/tests" <<'PY'
import os, sys

record, listed, root = sys.argv[1:]
on_list = {line.strip() for line in open(listed) if line.strip()}


def under_tests(path):
    """The test file's path under tests/. The compiler wrote it as it was
    given (absolute from CMake, relative where a compiler cache rewrote it):
    the part after a "tests/" that names a file there."""
    parts = path.split("/")
    for i, part in enumerate(parts[:-1]):
        rel = "/".join(parts[i + 1:])
        if part == "tests" and os.path.isfile(os.path.join(root, rel)):
            return rel
    return path


starts = {}
for line in open(record):
    path, _, test = line.rstrip("\n").partition("\t")
    if path == "-":
        continue  # a thread started outside every test (gtest's own, a static's)
    starts.setdefault(under_tests(path), set()).add(test)
missing = sorted(f for f in starts if f not in on_list)
for f in missing:
    print(f"thread-tests: tests/{f} starts threads and is not in fw_thread_tests (tests/CMakeLists.txt):",
          ", ".join(sorted(starts[f])), file=sys.stderr)
# A listed file none of whose tests started a thread only lengthens the
# ThreadSanitizer build, and the list no longer says which tests need it.
idle = sorted(on_list - starts.keys())
for f in idle:
    print(f"thread-tests: tests/{f} is in fw_thread_tests (tests/CMakeLists.txt) and none of its tests"
          " started a thread in the plain run", file=sys.stderr)
print(f"thread-tests: {sum(map(len, starts.values()))} tests in {len(starts)} files start threads;"
      f" {len(missing)} of those files missing from the list, {len(idle)} listed files start none")
sys.exit(1 if missing or idle else 0)
PY
