#!/usr/bin/env bash
# Checks that every C++ source of the checkout follows .clang-format. The tree
# is formatted with clang-format 14 (Debian's); another major version formats
# some constructs differently, so the check then says so and is skipped
# (status 77, which ctest reports as skipped) rather than failing on the tool.
# Usage: tools/check_format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
wanted=14
if ! command -v clang-format >/dev/null; then
  echo "clang-format is not installed (tools/setup.sh installs it): not checked"
  exit 77
fi
major=$(clang-format --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
if [ "$major" != "$wanted" ]; then
  echo "clang-format $major, the tree follows clang-format $wanted: not checked"
  exit 77
fi
mapfile -t files < <(git ls-files '*.cpp' '*.h' 2>/dev/null || find filter core host tests bench -name '*.cpp' -o -name '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for file in "${files[@]}"; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done
if [ ${#bad[@]} -gt 0 ]; then
  printf '%s\n' "${bad[@]}"
  echo "${#bad[@]} of ${#files[@]} sources do not follow .clang-format (bash tools/check_format.sh --fix)"
  exit 1
fi
echo "${#files[@]} sources follow .clang-format"
