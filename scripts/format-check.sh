#!/usr/bin/env bash
# Checks that every C++ file of the tree is laid out as .clang-format says,
# so that a change never has to carry a reformat of lines it did not touch.
# The files are the ones git tracks, or in a tree without git every C++ file
# outside the build folders (scripts/source-files.sh). Prints each file that
# differs and exits 1; `scripts/format-check.sh --fix` rewrites them in place
# instead.
#
# The layout is clang-format 14's, the version Debian 12 ships: another major
# version lays some lines out differently, so the check refuses to run with
# one. CLANG_FORMAT names the program to use; by default clang-format-14 if
# it is installed, else clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
want_major=14
if [ -z "${CLANG_FORMAT:-}" ]; then
  CLANG_FORMAT=clang-format
  command -v clang-format-$want_major >/dev/null && CLANG_FORMAT=clang-format-$want_major
fi
if ! command -v "$CLANG_FORMAT" >/dev/null; then
  echo "format-check: $CLANG_FORMAT is missing (Debian package clang-format, version $want_major)" >&2
  exit 1
fi
version=$("$CLANG_FORMAT" --version)
major=$(sed -n 's/.*clang-format version \([0-9]*\)\..*/\1/p' <<<"$version")
if [ "$major" != "$want_major" ]; then
  echo "format-check: the layout is clang-format $want_major's, and $CLANG_FORMAT is ${major:-of an unknown version}" \
    "(\"$version\"); install clang-format $want_major (Debian 12's clang-format) or set CLANG_FORMAT to it" >&2
  exit 1
fi
mapfile -t files < <(scripts/source-files.sh)
if [ ${#files[@]} -eq 0 ]; then
  echo "format-check: found no C++ files to check" >&2
  exit 1
fi
if [ "${1:-}" = --fix ]; then
  "$CLANG_FORMAT" -i "${files[@]}"
  exit 0
fi
# A file a process, a few at once; the names of those that differ, in order.
mapfile -t bad < <(printf '%s\0' "${files[@]}" |
  xargs -0 -P"$(($(nproc) < 8 ? $(nproc) : 8))" -I{} sh -c '"$0" --dry-run -Werror "$1" >/dev/null 2>&1 || echo "$1"' "$CLANG_FORMAT" {} |
  LC_ALL=C sort)
if [ ${#bad[@]} -gt 0 ]; then
  echo "format-check: ${#bad[@]} file(s) differ from .clang-format (scripts/format-check.sh --fix):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format-check: ${#files[@]} files as clang-format $major lays them out"
