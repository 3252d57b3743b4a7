#!/usr/bin/env bash
# Fails when a C++ source of the tree differs from the root .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed." >&2
  exit 1
fi
git ls-files -z '*.h' '*.hpp' '*.cpp' '*.cc' '*.inc' | xargs -0 -r clang-format --dry-run --Werror
