#!/usr/bin/env bash
# Prints the project's C++ files (*.cpp, *.h), one a line, relative to the
# top of the tree: the ones git tracks, or, in a tree without git (a source
# archive), every such file outside what .gitignore leaves out (the build
# folders, out/). Usage: scripts/source-files.sh [PATTERN...], git pathspecs
# such as 'scene/*.cpp'; without one, every C++ file.
set -euo pipefail
cd "$(dirname "$0")/.."
patterns=("$@")
[ ${#patterns[@]} -gt 0 ] || patterns=('*.cpp' '*.h')
if command -v git >/dev/null && git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -- "${patterns[@]}"
  exit 0
fi
# The same files as git lists them: sorted bytewise, without "./".
names=()
for p in "${patterns[@]}"; do names+=(-o -path "./$p"); done
find . \( -path ./.git -o -path './build*' -o -path ./out \) -prune -o -type f \( "${names[@]:1}" \) -print |
  sed 's|^\./||' | LC_ALL=C sort
