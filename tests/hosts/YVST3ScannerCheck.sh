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

. "$(dirname "$0")/YScannerRun.sh"
run_scanner "$scanner" "$bundle" "$library" "$out" "Saved VST3 plugin cache"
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
