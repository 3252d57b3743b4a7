#!/bin/sh
# Debian's VST 3 scanner (package ardour) indexes the built bundle: class, category and
# sub-categories as a host's plug-in list shows them.
# Usage: YVST3ScannerCheck.sh BUNDLE DATA_DIRS WORK_FOLDER. Exit 77: no scanner here.
scanner=/usr/lib/ardour7/ardour-vst3-scanner
[ -x "$scanner" ] || { echo "ardour-vst3-scanner is not installed (package ardour)."; exit 77; }
bundle=$1 data=$2 work=$3
library="$bundle/Contents/x86_64-linux/$(basename "$bundle" .vst3).so"
rm -rf "$work" && mkdir -p "$work/cache" "$work/data" || exit 1
out="$work/scan.txt"
export HOME="$work" XDG_CACHE_HOME="$work/cache" XDG_DATA_DIRS="$data" XDG_DATA_HOME="$work/data"
export LD_LIBRARY_PATH=/usr/lib/ardour7

# A sanitized library needs its runtimes loaded first. With the address sanitizer preloaded the
# scanner hangs in another library's exit handler once its work is done (whatever library it
# scans), so then the verdict is taken from the record it saved and the process is ended.
runtimes=$(ldd "$library" | awk '/lib(asan|ubsan)\.so/ { print $3 }' | tr '\n' ' ')
if [ -n "$runtimes" ]; then
  LD_PRELOAD="$runtimes" ASAN_OPTIONS=detect_leaks=0 "$scanner" -v "$bundle" >"$out" 2>&1 &
  pid=$!
  tries=0
  while kill -0 "$pid" 2>/dev/null && ! grep -q "Saved VST3 plugin cache" "$out" && [ $tries -lt 600 ]; do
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
  timeout 120 "$scanner" -v "$bundle" >"$out" 2>&1
  status=$?
fi
cat "$out"

fail() { echo "FAILED: $1"; exit 1; }
[ "$status" -eq 0 ] || fail "the scanner ended with status $status"
grep -q "ERROR" "$out" && fail "the scanner reported an error"
grep -q "Saved VST3 plugin cache" "$out" || fail "the scanner saved no record"
for expected in "Class: 0 'YKestrane' 'Audio Module Class'" 'name="YKestrane"' 'category="Fx|Modulation"' \
                'vendor="Quorvane"' 'version="8.10"' 'sdk-version="VST 3.5.2"'; do
  grep -qF "$expected" "$out" || fail "the record lacks $expected"
done
exit 0
