#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer and runs them all; the
# thread tests run again under ThreadSanitizer, the readers of outside data under the fuzzer, and
# the rotary measurement over the release build (the set-up's, brought up to date).
# Every step runs even when one before it failed (a test run only after its build succeeded);
# the end shows each step's result and time, and the exit status is non-zero when any failed.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh || exit 1

jobs=$(nproc)
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths relative to the clone, so that every clone of the project shares the cache.
export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1

names=()
results=()
times=()
failed=0

# record NAME STATUS SECONDS: a step's result and time, for the table.
record() {
  names+=("$1")
  times+=("$3")
  if [ "$2" -eq 0 ]; then
    results+=("passed")
  else
    results+=("FAILED (exit status $2)")
    failed=1
  fi
}

# step NAME COMMAND...: runs the command and records its result and time.
step() {
  local name=$1
  shift
  echo "=== $name"
  local start=$SECONDS status=0
  "$@" || status=$?
  record "$name" "$status" "$((SECONDS - start))"
  return "$status"
}

# skip NAME REASON: records a step that could not run.
skip() {
  echo "=== $1: not run, $2"
  names+=("$1")
  results+=("not run: $2")
  times+=("0")
  failed=1
}

# A ctest run with its summary kept for the table.
ctest_summary=()
run_ctest() {
  local preset=$1 log
  log=$(mktemp "${TMPDIR:-/tmp}/yk-ctest-XXXXXX")
  ctest --preset "$preset" -j "$jobs" 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  ctest_summary+=("$preset: $(grep -E 'tests passed|tests failed' "$log" | tail -n 1)")
  rm -f "$log"
  return "$status"
}

build() {
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs"
}

step "layer check" python3 scripts/check-layers.py
step "format check" scripts/check-format.sh

# The TSan build runs beside the ASan tests, at a lower priority: it takes what the tests leave
# of the processors (their waits, and the end of the run, where the last programs run alone).
# Its output comes after theirs.
tsan_log=$(mktemp "${TMPDIR:-/tmp}/yk-tsan-build-XXXXXX")
if step "asan build" build asan; then
  tsan_start=$SECONDS
  (renice -n 10 -p "$BASHPID" >/dev/null 2>&1 || true; build tsan) >"$tsan_log" 2>&1 &
  tsan_pid=$!
  step "asan tests" run_ctest asan
  echo "=== tsan build (beside the asan tests)"
  tsan_status=0
  wait "$tsan_pid" || tsan_status=$?
  cat "$tsan_log"
  record "tsan build" "$tsan_status" "$((SECONDS - tsan_start))"
else
  skip "asan tests" "the build failed"
  step "tsan build" build tsan
  tsan_status=$?
fi
rm -f "$tsan_log"
if [ "$tsan_status" -eq 0 ]; then
  step "tsan tests" run_ctest tsan
else
  skip "tsan tests" "the build failed"
fi

# The release build of what the set-up installs, which the measurement renders with.
release() {
  cmake --preset release >/dev/null && cmake --build --preset release -j "$jobs" --target install_inputs
}
if step "release build" release; then
  step "measurement" run_ctest measurement
else
  skip "measurement" "the build failed"
fi

# The fuzz targets belong to the test build; this step only brings them up to date.
fuzz_build() {
  cmake --preset asan >/dev/null && cmake --build --preset fuzz -j "$jobs"
}
if step "fuzz build" fuzz_build; then
  step "fuzz run" scripts/fuzz.sh 20
else
  skip "fuzz run" "the build failed"
fi

echo
echo "=== Summary"
for line in "${ctest_summary[@]}"; do
  echo "$line"
done
printf "%-14s %-28s %8s\n" "step" "result" "seconds"
for i in "${!names[@]}"; do
  printf "%-14s %-28s %8s\n" "${names[$i]}" "${results[$i]}" "${times[$i]}"
done
if [ "$failed" -ne 0 ]; then
  echo "Some steps failed."
  exit 1
fi
echo "Every step passed."
