#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them all;
# the thread tests run again under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths relative to the clone, so that every clone of the project shares the cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1

python3 scripts/check-layers.py
scripts/check-format.sh

cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

if [ -n "$(ls tests/threads/*.cpp 2>/dev/null)" ]; then
  cmake --preset tsan >/dev/null
  cmake --build --preset tsan -j "$jobs"
  ctest --preset tsan -j "$jobs"
fi

# The readers of outside data run under the fuzzer for a bounded time.
scripts/fuzz.sh 20
