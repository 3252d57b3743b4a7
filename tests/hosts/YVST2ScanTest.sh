#!/bin/sh
# Scans the built plug-in library with Debian's Ardour VST 2 scanner, as Ardour does before it
# offers a plug-in: the scan must succeed and record the plug-in with its identity.
# Usage: YVST2ScanTest.sh SCANNER LIBRARY DATA_DIRS WORK_DIR. Exit 77: no scanner here.
scanner="$1" library="$2" data="$3" work="$4"
[ -x "$scanner" ] || { echo "No VST 2 scanner at $scanner (package ardour)."; exit 77; }

rm -rf "$work" && mkdir -p "$work/home" "$work/data" || exit 1
out="$work/scan.txt"
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_DATA_DIRS="$data"
export LD_LIBRARY_PATH="$(dirname "$scanner")${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"

# A library built with the sanitizers needs their runtimes loaded first. With the address
# sanitizer preloaded the scanner hangs in another library's exit handler after its work is
# done (it does so with any sanitized library), so then the verdict is taken from the record
# it wrote and the process is ended.
runtimes=$(ldd "$library" | awk '/lib(asan|ubsan)\.so/ { print $3 }' | tr '\n' ' ')
if [ -n "$runtimes" ]; then
  LD_PRELOAD="$runtimes" ASAN_OPTIONS=detect_leaks=0 "$scanner" -v "$library" >"$out" 2>&1 &
  pid=$!
  tries=0
  while kill -0 "$pid" 2>/dev/null && ! grep -q "Saved VST2 plugin cache" "$out" && [ $tries -lt 300 ]; do
    sleep 0.1
    tries=$((tries + 1))
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    status=0
  else
    wait "$pid"
    status=$?
  fi
else
  "$scanner" -v "$library" >"$out" 2>&1
  status=$?
fi
cat "$out"

fail() { echo "FAILED: $1"; exit 1; }
[ "$status" -eq 0 ] || fail "the scanner ended with status $status"
grep -q "ERROR" "$out" && fail "the scanner reported an error"
grep -q "Found Plugin" "$out" || fail "the scanner found no plug-in"
grep -q 'VST2Info id="1498116980" name="YKestrane" creator="Quorvane"' "$out" || fail "the record lacks the identity"
grep -q 'can_process_replace="1"' "$out" || fail "the record lacks replacing processing"
grep -q "Saved VST2 plugin cache" "$out" || fail "the scanner saved no record"
exit 0
